/*
 * Fills the button at its first frame from whatever the loader's statics already hold, and fills
 * it again later if the feed is not in yet. Apply serves both passes, so the hide rule and the
 * picture check are the same for each.
 */
#include "promo/MoreGamesButton.h"

#include "platform/analytics.h"
#include "platform/device.h"
#include "promo/MoreGameShowState.h"
#include "promo/MoreGamesController.h"

using namespace engine;

namespace MoreGames {

void MoreGamesButton::Start() {
  StartButton();
}

void MoreGamesButton::StartButton() {
  Apply(MoreGamesController::Sprite, MoreGamesController::URL);
  // Apply may just have stored an empty link, so the fallback is chosen after it, not before.
  _url = MoreGamesController::URL.empty() ? defaltAndroid : MoreGamesController::URL;
  if (_button) _button->onClick.Add([this] { onClick(); });
  if (MoreGamesController::IsLoadedFromServer)
    Apply(MoreGamesController::Sprite, MoreGamesController::URL);
  else
    StartCoroutine(WaitForPromotion());
}

void MoreGamesButton::Apply(const PictureRef& picture, const std::string& link) {
  if (MoreGameShowState::NeedDisable() || !picture) {
    if (_moregameCell) _moregameCell->SetActive(false);
    // `_url` is left as it is, so the fallback chosen by StartButton survives a pass without a
    // picture.
    return;
  }
  if (_moregameCell) _moregameCell->SetActive(true);
  _override = picture;
  if (_ico) _ico->picture = picture;
  _url = link;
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
