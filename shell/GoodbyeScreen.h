// The menu's goodbye screen, shown once the day's play time is up: a sleeping animal on a
// night sky, the music fading out. It stays until a grown-up answers the sum (its small
// grown-ups' control), which gives the chosen time once more.
#pragma once
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

class GoodbyeScreen : public engine::Component {
 public:
  /// The screen itself, hidden while there is time left.
  engine::GameObject* panel = nullptr;
  /// The letters of the snore, rising and fading in turn.
  std::vector<engine::Text*> snore;
  engine::Text* goodbyeText = nullptr;
  engine::Text* grownUpText = nullptr;
  /// The grown-ups' corner: while a grown-up is in it, the goodbye waits for it to close.
  engine::GameObject* grownUpsPanel = nullptr;
  float musicFadeSeconds = 4;

  void Start() override;
  void Update() override;
  /// The grown-ups' control: the sum, then more time.
  void AskForMoreTime();
  bool shown() const { return panel && panel->activeSelf(); }

 private:
  void Show();
  void Hide();
  engine::Routine FadeOutMusic();
  engine::Routine Snore();
  engine::RoutineHandle fade_, snore_;
  double shownAt_ = 0;
};
