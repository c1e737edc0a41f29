#include "ads/AdsNetworks.h"

#include "ads/adapters/AppodealAds.h"
#include "ads/adapters/HMSAds.h"
#include "ads/adapters/OurAds.h"

namespace Velmora::Ads {

const std::vector<AdsNetwork>& AdsNetworks() {
  static const std::vector<AdsNetwork> table = {
      {Ads::Appodeal,
       [](const ConfigAds& c) { return std::make_shared<AppodealAds>(c.AppodealId(), false); }},
      {Ads::Appgallery, [](const ConfigAds&) { return std::make_shared<HMSAds>(); }},
      {Ads::Our,
       [](const ConfigAds& c) { return std::make_shared<OurAds>(c.InterstitialPrefab()); }},
  };
  return table;
}

}  // namespace Velmora::Ads
