// The pack scroller: one button per pack, sorted by pack number, stepped one pack at a time by
// the arrows, which hide at the ends.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/MenuButtonParams.h"

class MenuScrollController : public engine::Component {
 public:
  engine::GameObject* contentTransform = nullptr;
  engine::GameObject* RightArrowButton = nullptr;
  engine::GameObject* LeftArrowButton = nullptr;
  engine::ObjectTemplate menuButtonPrefab;
  engine::ScrollRect* menuScrollRect = nullptr;
  std::string gamesButtonsParamsPath = "Configs/PacksList";
  std::string menuButtonsImagesPath = "Textures/MenuButtons";
  std::vector<MenuButtonParams> _gameButtonsParams;
  float _normalizePosition = 0;
  int _stepsNumb = 0;
  /// The card centred when the menu opens (a scene setting; 0 is the first card).
  int firstStep = 0;
  /// Steps kept off each end: with a view of three cards, 1, so the first and the last card
  /// stand at the view's edge with no empty slot beside them (a scene setting).
  int endSteps = 0;

  void Start() override;
  /// Steps whole packs (negative: towards the left end), landing exactly on a pack.
  void Scroll(int offset);
  void ScrollByCell(int direction);
  void CheckScrollEnds();
  void Update() override;

 private:
  void BuildButtons();
  /// The window turned: the pack in view stays in view, and the arrows follow the new ends.
  void Turned();
  bool upright_ = false;
  /// The steps kept off each end now: none on an upright window, whose view holds one card.
  int EndSteps() const;
};
