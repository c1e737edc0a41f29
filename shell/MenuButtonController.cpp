#include "shell/MenuButtonController.h"

#include <cmath>

#include "platform/time.h"
#include "shell/GlobalController.h"
#include "shell/MainMenuController.h"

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
    menu->awaitedPack.clear();
    menu->Play(_packName);
    return;
  }
  // The board opens when the pack is here, unless another card was pressed meanwhile.
  menu->awaitedPack = _packName;
  menu->PlayPickSound();
  Assets::FetchPack(_packName);
  if (!waiting_) StartCoroutine(WaitForPack());
}

Routine MenuButtonController::WaitForPack() {
  waiting_ = true;
  ShowLoading(true);
  auto* picture = GetComponent<Image>();
  for (float t = 0; Assets::PackState(_packName) == Assets::PackArrival::Coming;
       t += Time::unscaledDeltaTime()) {
    if (picture) picture->color.a = 0.65f + 0.35f * std::cos(t * 2 * 3.14159265f);
    co_await NextFrame();
  }
  if (picture) picture->color.a = 1;
  ShowLoading(false);
  waiting_ = false;
  auto* menu = MainMenuController::current.get();
  if (!menu || menu->awaitedPack != _packName) co_return;
  menu->awaitedPack.clear();
  if (Assets::PackState(_packName) == Assets::PackArrival::Here)
    menu->Play(_packName);
  else
    menu->InternetNOtFoun();  // the card can be pressed again
}

void MenuButtonController::ShowLoading(bool on) {
  auto* gc = GlobalController::current.get();
  if (!gc) return;
  if (on)
    gc->SetText(PackButtonText, "LoadingText", false);
  else
    gc->SetText(PackButtonText, "OpenMenuButton" + _packName + "Text", true);
}
