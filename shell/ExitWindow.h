// The quit question: yes ends the game, no (or Escape, or a tap beside the card) puts the
// window away. Asked over the goodbye screen, "no" leads back to the sleeping turtle, so it
// shows the turtle rather than a play button that would promise play.
#pragma once
#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/ui.h"

class ExitWindow : public engine::Component {
 public:
  engine::Button* _buttonYes = nullptr;
  engine::Button* _buttonNo = nullptr;
  engine::Text* _main = nullptr;
  /// The words on the leave button ("Leave").
  engine::Text* _leaveText = nullptr;
  /// The "no" button's picture: play, or over the goodbye screen (while `restScreen` is up)
  /// the turtle asleep.
  engine::PictureRef stayPicture, restPicture;
  engine::GameObject* restScreen = nullptr;

  void Awake() override;
  void OnEnable() override;
  void ClickExit();
  void ClickClose();
};
