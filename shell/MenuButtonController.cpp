#include "shell/MenuButtonController.h"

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
  if (auto* menu = MainMenuController::current.get()) menu->Play(_packName);
}
