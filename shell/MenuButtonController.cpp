/*
 * Turns a tap on a card into an open board, with the bell rung once per wait. A pack that is here
 * goes straight to the menu's Play; otherwise the tap notes the pack in the menu's awaitedPack,
 * asks for it and starts a coroutine that waits for both bell and pack. The cards share
 * awaitedPack, so the last one pressed wins.
 */
#include "shell/MenuButtonController.h"

#include <cmath>

#include "platform/time.h"
#include "shell/GlobalController.h"
#include "shell/MainMenuController.h"
#include "shell/MusicSoundController.h"

using namespace engine;

void MenuButtonController::Awake() {
  if (auto* button = GetComponent<Button>()) button->onClick.Add([this] { PlayWhithCheck(); });
}

void MenuButtonController::SetMenuButtonControllerParams(int packNumber,
                                                         const std::string& packName,
                                                         PictureRef image) {
  if (auto* gc = GlobalController::current.get())
    gc->SetText(PackButtonText, "OpenMenuButton" + packName + "Text", true);
  if (auto* picture = GetComponent<Image>()) picture->picture = std::move(image);
  _packName = packName;
  _packNumber = packNumber;
}

void MenuButtonController::PlayWhithCheck() {
  auto* menu = MainMenuController::current.get();
  if (!menu) return;
  if (Assets::PackState(_packName) == Assets::PackArrival::Here) {
    // Ends another card's wait too: its coroutine finds no match and opens nothing.
    menu->awaitedPack.clear();
    menu->Play(_packName);
    return;
  }
  // The board opens when the pack is here, unless another card was pressed meanwhile. The
  // bell rings at once, as for a pack that is here, while the pack comes.
  menu->awaitedPack = _packName;
  Assets::FetchPack(_packName);
  // A repeated tap only renews awaitedPack and the request; a second coroutine would ring again.
  if (waiting_) return;
  // Reset before the sound call, which runs its callback at once when the sound is off.
  bellDone_ = false;
  if (auto* sound = MusicSoundController::current.get())
    sound->PlayLoadSound([done = &bellDone_, self = Ref<Component>(this)] {
      // The callback may outlive this card, and done points into it.
      if (self) *done = true;
    });
  else
    bellDone_ = true;
  StartCoroutine(WaitForPack());
}

Routine MenuButtonController::WaitForPack() {
  waiting_ = true;
  ShowLoading(true);
  auto* picture = GetComponent<Image>();
  bool decoding = false;
  for (float t = 0; !bellDone_ || Assets::PackState(_packName) == Assets::PackArrival::Coming;
       t += Time::unscaledDeltaTime()) {
    // Opacity swings between 1 (t = 0) and 0.3 (t = 0.5), once a second.
    if (picture) picture->color.a = 0.65f + 0.35f * std::cos(t * 2 * 3.14159265f);
    // Here while the bell still rings: the board's pictures decode meanwhile.
    if (!decoding && Assets::PackState(_packName) == Assets::PackArrival::Here) {
      decoding = true;
      MainMenuController::DecodePack(_packName);
    }
    co_await NextFrame();
  }
  // Restored before awaitedPack is tested, so a card that lost to another recovers as well.
  if (picture) picture->color.a = 1;
  ShowLoading(false);
  waiting_ = false;
  auto* menu = MainMenuController::current.get();
  if (!menu || menu->awaitedPack != _packName) co_return;
  menu->awaitedPack.clear();
  const Assets::PackArrival state = Assets::PackState(_packName);
  if (state == Assets::PackArrival::Here)
    menu->Play(_packName, false);
  else  // the card can be pressed again
    menu->InternetNOtFoun(state == Assets::PackArrival::Refused ? "packRefused"
                                                                : "internetNotFound");
}

void MenuButtonController::ShowLoading(bool on) {
  auto* gc = GlobalController::current.get();
  if (!gc) return;
  if (on)
    gc->SetText(PackButtonText, "LoadingText", false);
  else
    gc->SetText(PackButtonText, "OpenMenuButton" + _packName + "Text", true);
}
