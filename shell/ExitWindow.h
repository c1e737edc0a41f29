// The quit question: yes ends the game, no (or Escape, or a tap beside the card) puts the
// window away.
#pragma once
#include "platform/scene.h"
#include "platform/ui.h"

class ExitWindow : public engine::Component {
 public:
  engine::Button* _buttonYes = nullptr;
  engine::Button* _buttonNo = nullptr;
  engine::Text* _main = nullptr;
  /// The words on the leave button ("Leave").
  engine::Text* _leaveText = nullptr;

  void Awake() override;
  void ClickExit();
  void ClickClose();
};
