#include "promo/MoreGamesButton.h"

#include "ads/AdsController.h"
#include "ads/adapters/BannerController.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "promo/MoreGameShowState.h"
#include "promo/MoreGamesController.h"

using namespace engine;

namespace MoreGames {

void MoreGamesButton::Start() {
  StartButton();
}

void MoreGamesButton::Update() {
  if (besideBanner) Place();  // banners come and go
}

void MoreGamesButton::StartButton() {
  if (_plainUrl.empty()) _plainUrl = defaltAndroid;
  Apply(MoreGamesController::Sprite, MoreGamesController::URL);
  if (besideBanner)
    _url = _promoted ? _promotionUrl : _plainUrl;
  else
    _url = MoreGamesController::URL.empty() ? defaltAndroid : MoreGamesController::URL;
  if (_button) _button->onClick.Add([this] { onClick(); });
  if (MoreGamesController::IsLoadedFromServer)
    Apply(MoreGamesController::Sprite, MoreGamesController::URL);
  else
    StartCoroutine(WaitForPromotion());
}

void MoreGamesButton::Apply(const PictureRef& picture, const std::string& link) {
  if (MoreGameShowState::NeedDisable() || !picture) {
    _available = _promoted = false;
    if (_moregameCell) _moregameCell->SetActive(false);
    return;
  }
  _available = true;
  _override = picture;
  if (_ico) _ico->picture = picture;
  _promotionUrl = link;
  Place(true);
}

namespace {
// A banner is on screen: a network's, or the house banner with a picture to draw.
bool BannerOnScreen() {
  auto by = Velmora::Ads::AdsController::BannerShownBy();
  if (!by) return false;
  if (*by != Velmora::Ads::Ads::Our) return true;
  auto* place = BannerController::instance.get();
  return place && place->isShow() && place->texture;
}
}  // namespace

void MoreGamesButton::Place(bool force) {
  // One ad placement per screen: a promoted game beside a banner would be a second one.
  const bool promoted = _available && !(besideBanner && BannerOnScreen());
  if (promoted == _promoted && !force) return;
  _promoted = promoted;
  if (_moregameCell) _moregameCell->SetActive(promoted);
  _url = promoted ? _promotionUrl : _plainUrl;
}

Routine MoreGamesButton::WaitForPromotion() {
  // Signals, not a look every frame: a menu waiting for a feed that never comes can rest.
  co_await MoreGamesController::LoadedFromMemory();
  if (MoreGamesController::URL.empty()) co_await MoreGamesController::LoadedFromServer();
  Apply(MoreGamesController::Sprite, MoreGamesController::URL);
}

void MoreGamesButton::onClick() {
  Device::OpenURL(_url);
  Analytics::LogEvent("clickMoreGame");
}

}  // namespace MoreGames
