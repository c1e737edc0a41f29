/*
 * Serves house ads from what the scene and the promo feed already hold, with no load step. Each
 * ShowInterst makes a new copy of the template, whose controller reports through static events
 * that the constructor passes on as this adapter's own.
 */
#include "ads/adapters/OurAds.h"

#include "ads/adapters/BannerController.h"
#include "ads/adapters/InterstitialBannerController.h"
#include "platform/log.h"
#include "promo/MoreGamesController.h"

using namespace engine;
using MoreGames::MoreGamesController;

namespace Velmora::Ads {

OurAds::OurAds(ObjectTemplate interstPref) : _interstPref(std::move(interstPref)) {
  InterstitialBannerController::OnOpen->Add([this] { Raise(OnInterstShow); });
  InterstitialBannerController::OnClose->Add([this] { Raise(OnInterstClose); });
}

bool OurAds::ShowInterst() {
  if (!_interstPref) {
    Debug::LogError("ADS! No house interstitial template");
    return false;
  }
  auto& go = GameObject::Instantiate(_interstPref);
  auto* inter = go.GetComponent<InterstitialBannerController>();
  if (inter) {
    // The feed counts only with both picture and link; if either is missing, the template's own
    // pair is used.
    if (MoreGamesController::ourInterstitial && !MoreGamesController::ourinterstitialUrl.empty())
      inter->ini(MoreGamesController::ourInterstitial, MoreGamesController::ourinterstitialUrl);
    else
      inter->ini();
  }
  // Also catches a template without the controller. The copy is removed so that no empty object
  // stays in the scene.
  if (!inter || !inter->playing()) {
    GameObject::Destroy(&go);
    return false;
  }
  return true;
}

bool OurAds::ShowBanner(BannerPos) {
  Debug::Log("ADS! our show banner");
  if (auto* place = BannerController::instance.get()) place->show(true);
  return true;
}

void OurAds::HideBanner() {
  if (auto* place = BannerController::instance.get()) place->show(false);
}

}  // namespace Velmora::Ads
