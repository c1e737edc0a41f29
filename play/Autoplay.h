// A bot that plays the game as a small child would, only through fingers on the screen: it
// picks a pack in the menu, drags items to their stencils (with the odd mistake), taps placed
// items, pops balloons and sometimes hurries on with the next button. A grown-up closes any
// full-screen ad with its close control a moment after it can be closed, and answers the
// consent question with no; when the day's play time is up, the grown-up answers the goodbye
// screen's sum a moment later.
#pragma once
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Autoplay : public engine::Component {
 public:
  /// The finger the bot uses.
  int pointerId = 1;
  /// The grown-up's finger, which closes full-screen ads.
  int parentPointerId = 2;
  /// Seconds a drag from an item to its target takes.
  float dragSeconds = 0.5f;

  void Start() override;

 private:
  engine::Routine Play();
  engine::Routine CloseAds();
  engine::Routine PlayMenu();
  engine::Routine PlayBoard();
  engine::Routine AnswerGoodbye();
  engine::Routine Tap(engine::Vec2 screen);
  engine::Routine Drag(engine::Vec2 from, engine::Vec2 to);
};
