#include "shell/MenuScrollController.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/log.h"
#include "shell/GlobalController.h"
#include "shell/JsonHelper.h"
#include "shell/MenuButtonController.h"
#include "shell/MusicSoundController.h"
#include "shell/PackFolders.h"

using namespace engine;

void MenuScrollController::Start() {
  BuildButtons();
  menuScrollRect = GetComponent<ScrollRect>();
  int n = contentTransform ? static_cast<int>(contentTransform->childCount()) : 0;
  _stepsNumb = n - 1;
  // One pack gives no steps at all (and no division by zero).
  _normalizePosition = n > 1 ? 1.f / static_cast<float>(n - 1) : 0.f;
  if (menuScrollRect) {
    upright_ = Camera::Portrait();
    Update();
    if (_stepsNumb > 0)
      menuScrollRect->SetHorizontalNormalizedPosition(
          _normalizePosition *
          static_cast<float>(std::clamp(firstStep, EndSteps(), _stepsNumb - EndSteps())));
    menuScrollRect->onValueChanged.Add([this](Vec2) { CheckScrollEnds(); });
    CheckScrollEnds();
  }
}

void MenuScrollController::BuildButtons() {
  auto text = Assets::LoadText(gamesButtonsParamsPath);
  if (!text) {
    Debug::LogError("Pack list not found: " + gamesButtonsParamsPath);
    return;
  }
  _gameButtonsParams = JsonHelper::getJsonList<MenuButtonParams>(*text, gamesButtonsParamsPath);
  if (_gameButtonsParams.empty())
    Debug::LogError("Pack list " + gamesButtonsParamsPath + " has no packs");
  std::stable_sort(_gameButtonsParams.begin(), _gameButtonsParams.end(),
                   [](auto& a, auto& b) { return a.PackNumber < b.PackNumber; });
  // Both cards are shown, in the list's order; which one the number means is a guess.
  for (size_t i = 1; i < _gameButtonsParams.size(); ++i)
    if (_gameButtonsParams[i].PackNumber == _gameButtonsParams[i - 1].PackNumber)
      Debug::LogError("Pack list " + gamesButtonsParamsPath + ": packs " +
                      _gameButtonsParams[i - 1].PackName + " and " +
                      _gameButtonsParams[i].PackName + " have the same number " +
                      std::to_string(_gameButtonsParams[i].PackNumber));
  if (!contentTransform || !menuButtonPrefab) return;
  int index = 0;
  for (auto& pack : _gameButtonsParams) {
    auto& button = GameObject::Instantiate(menuButtonPrefab, contentTransform);
    button.SetAsLastSibling();
    button.name = "PackButton" + std::to_string(index++);  // the autoplay bot taps these
    // A pack without a card picture of its own (one added by hand) shows its first picture.
    const std::string card = menuButtonsImagesPath + "/" + pack.PackName;
    PictureRef image;
    if (Assets::Exists(card)) {
      image = Assets::LoadPicture(card);
    } else {
      const std::string items = GlobalController::current
                                    ? GlobalController::current->itemsImagesPath
                                    : std::string(PackFolders::kItemsRoot);
      auto pictures = Assets::ListPictures(PackFolders::Items(pack.PackName, items));
      if (!pictures.empty()) image = Assets::LoadPicture(pictures.front());
    }
    if (auto* controller = button.GetComponent<MenuButtonController>())
      controller->SetMenuButtonControllerParams(pack.PackNumber, pack.PackName, image);
    if (auto* shown = button.GetComponent<Image>(); shown && !Assets::Exists(card))
      shown->preserveAspect = true;  // a picture of one thing, not drawn to the card's shape
  }
}

int MenuScrollController::EndSteps() const {
  // Fewer cards than the view holds: no step can be kept off the ends.
  if (Camera::Portrait() || 2 * endSteps >= _stepsNumb) return 0;
  return endSteps;
}

void MenuScrollController::Update() {
  // The window may turn at any time; the cards then rest over a range of another width.
  if (!menuScrollRect) return;
  menuScrollRect->snapStep = _normalizePosition;
  menuScrollRect->restMin = _normalizePosition * static_cast<float>(EndSteps());
  menuScrollRect->restMax = 1 - menuScrollRect->restMin;
  if (Camera::Portrait() != upright_) Turned();
}

void MenuScrollController::Turned() {
  upright_ = Camera::Portrait();
  if (_stepsNumb > 0) {
    int k = static_cast<int>(
        std::nearbyint(menuScrollRect->horizontalNormalizedPosition() / _normalizePosition));
    if (upright_) {
      // Wide, a view kept off an end shows that end's cards too: the end card is the one to
      // keep, not its neighbour in the middle.
      const int wideEnd = 2 * endSteps >= _stepsNumb ? 0 : endSteps;
      if (k <= wideEnd) k = 0;
      if (k >= _stepsNumb - wideEnd) k = _stepsNumb;
    }
    k = std::clamp(k, EndSteps(), _stepsNumb - EndSteps());
    menuScrollRect->SetHorizontalNormalizedPosition(_normalizePosition * static_cast<float>(k));
  }
  CheckScrollEnds();  // the ends moved even where the cards did not
}

void MenuScrollController::Scroll(int offset) {
  if (menuScrollRect && _stepsNumb > 0) {
    float p = menuScrollRect->horizontalNormalizedPosition() / _normalizePosition;
    int r = static_cast<int>(std::nearbyint(p));  // halves go to the even neighbour
    int k = std::clamp(offset + r, EndSteps(), _stepsNumb - EndSteps());
    menuScrollRect->SetHorizontalNormalizedPosition(_normalizePosition * static_cast<float>(k));
  }
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

void MenuScrollController::ScrollByCell(int direction) {
  if (!menuScrollRect) return;
  menuScrollRect->SetHorizontalNormalizedPosition(menuScrollRect->horizontalNormalizedPosition() +
                                                  static_cast<float>(direction) * 0.5f);
}

void MenuScrollController::CheckScrollEnds() {
  if (!menuScrollRect || !LeftArrowButton || !RightArrowButton) return;
  float position = menuScrollRect->horizontalNormalizedPosition();
  // At an end only that end's arrow goes; the other one always comes back, so a jump from one
  // end straight to the other never leaves the child without arrows.
  const float low = _normalizePosition * static_cast<float>(EndSteps());
  LeftArrowButton->SetActive(_stepsNumb > 0 && position > low + 0.05f);
  RightArrowButton->SetActive(_stepsNumb > 0 && position < 1 - low - 0.05f);
}
