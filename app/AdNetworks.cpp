/*
 * Pairs each network's enum value with a factory lambda and hands both to AdsController; no
 * adapter is constructed here, only when a factory is called with a configuration.
 */
#include "app/AdNetworks.h"

#include <string>

#include "ads/AdsController.h"
#include "ads/adapters/AppodealAds.h"
#include "ads/adapters/GoogleAds.h"
#include "ads/adapters/HMSAds.h"
#include "ads/adapters/OurAds.h"
#include "ads/adapters/UnityAds.h"

using namespace Velmora::Ads;

void OfferAdNetworks() {
  // The lambdas capture nothing, so none refers to a local of this function; identifiers are read
  // from the configuration passed at call time.
  const std::pair<Ads, AdsController::Factory> networks[] = {
      {Ads::AdMob,
       [](const ConfigAds& c) {
         return std::make_shared<GoogleAds>(c.BannerId(), c.InterestitialId(), c.RewardId());
       }},
      {Ads::UnityAds,
       [](const ConfigAds& c) {
         // UnityAds inherits enable_shared_from_this, so it must be owned by a shared_ptr before
         // shared_from_this can work.
         return std::make_shared<UnityAds>(c.UnityGameID(), c.UntiyBannerName(),
                                           c.UnityInterstName(), c.UntiyRewarded());
       }},
      {Ads::Appodeal,
       [](const ConfigAds& c) { return std::make_shared<AppodealAds>(c.AppodealId(), false); }},
      {Ads::Appgallery, [](const ConfigAds&) { return std::make_shared<HMSAds>(); }},
      {Ads::Our,
       [](const ConfigAds& c) { return std::make_shared<OurAds>(c.InterstitialPrefab()); }},
  };
  for (auto& [name, make] : networks)
    AdsController::OfferNetwork(std::string(ToString(name)), make);
}
