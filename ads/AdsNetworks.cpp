/*
 * Pairs AdMob with a factory for its adapter, in a table built once.
 */
#include "ads/AdsNetworks.h"

#include "ads/adapters/GoogleAds.h"

namespace Velmora::Ads {

const std::vector<AdsNetwork>& AdsNetworks() {
  static const std::vector<AdsNetwork> table = {
      {Ads::AdMob,
       [](const ConfigAds& c) {
         // Ids are read when the factory runs, so earlier configuration changes count.
         return std::make_shared<GoogleAds>(c.BannerId(), c.InterestitialId(), c.RewardId());
       }},
  };
  return table;
}

}  // namespace Velmora::Ads
