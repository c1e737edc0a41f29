/*
 * Overlays the non-empty values of a JSON parameters file on the ad configuration and the rating
 * link, once, in Awake. The link's setter, the file and its parsing are checked in turn, and a
 * failure at any of them is logged and leaves ids and link untouched. A missing configuration
 * skips only the ad ids; the link is still set.
 */
#include "ads/ProjectPlugisnsParametersController.h"

#include "ads/ConfigAds.h"
#include "platform/assets.h"
#include "platform/log.h"

using namespace engine;
using Velmora::Ads::ConfigAds;

Ref<ProjectPlugisnsParametersController> ProjectPlugisnsParametersController::current;

namespace {
// Returns a reference to one of its arguments, so the callers copy the result into a string before
// any temporary argument dies.
const std::string& Given(const std::string& fromFile, const std::string& working) {
  return fromFile.empty() ? working : fromFile;
}
}  // namespace

void ProjectPlugisnsParametersController::Awake() {
  current = this;
  auto setRateUsGameLink = rateUsGameLinkKeeper ? rateUsGameLinkKeeper() : nullptr;
  if (!setRateUsGameLink) {
    Debug::LogError("Replace ids: no global controller yet, nothing replaced");
    return;
  }
  auto text = Assets::LoadText(projectPlugisnsParametersJSONFilePath);
  if (!text) {
    Debug::LogError("Replace ids: no parameters file " + projectPlugisnsParametersJSONFilePath);
    return;
  }
  auto parsed = Json::FromJson<ProjectPlugisnsParameters>(*text);
  if (!parsed) {
    Debug::LogError("Replace ids: " + projectPlugisnsParametersJSONFilePath + " is unreadable");
    return;
  }
  currentProjectPlugisnsParameters = *parsed;
  const auto& p = currentProjectPlugisnsParameters;
  if (auto* config = ConfigAds::Load()) {
    // Both ids must be present, though only the Android one is handed on.
    if (!p.UnityParameters.IdAndroid.empty() && !p.UnityParameters.IdIOS.empty())
      config->SetUnityGameID(p.UnityParameters.IdAndroid);
    const std::string inter = Given(p.AdMobParameters.InterestitialId, config->InterestitialId());
    const std::string banner = Given(p.AdMobParameters.BannerId, config->BannerId());
    config->Fill(inter, "", banner, "", "");
  }
  if (!p.RateUsGameLink.empty()) setRateUsGameLink(p.RateUsGameLink);
  Debug::Log("Replace ids");
}
