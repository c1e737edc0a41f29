// The ad configuration record, the asset "Ads" (assets/Ads.json).
#include "ads/ConfigAds.h"
#include "fuzz/fuzz.h"

using namespace Velmora::Ads;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  auto config = ConfigAds::FromJson(Text(data, size));
  if (!config) return 0;
  // The default order holds networks only: each one names itself back.
  for (Ads ads : config->DefaultOrderAds())
    if (AdsFromString(ToString(ads)) != ads) __builtin_trap();
  (void)(config->InterestitialId().size() + config->BannerId().size() +
         config->UnityGameID().size());
  (void)config->DelayBetweenInterestitial();
  return 0;
}
