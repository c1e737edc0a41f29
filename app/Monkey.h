// The soak test: a storm of random pointer events from several fingers at once, mixed with
// enough purposeful play that boards keep completing (and full-screen ads closed by their
// close control), and a check of the board's invariants on every frame. It quits after its events
// with a one-line summary; a broken invariant ends the run at once with exit code 3.
#pragma once
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene.h"

class GameController;

class Monkey : public engine::Component {
 public:
  /// Pointer events to send in all.
  long events = 1000000;
  /// What RunGame returns: 0, or 3 after a broken invariant.
  static inline int exitCode = 0;

  void Update() override;

 private:
  struct Finger {
    int id = 0;
    bool down = false;
    engine::Vec2 pos;
  };
  // One step of the purposeful finger's plan.
  struct Step {
    enum Kind { Down, Move, Up, Wait } kind;
    engine::Vec2 pos;
  };

  void CheckBoard();
  void Fail(const std::string& what);
  void PlanBoard();
  void PlanMenu();
  void RunPlan();
  void Chaos(Finger& f);
  bool Send(Finger& f, Step::Kind kind, engine::Vec2 pos);
  engine::Vec2 RandomTarget() const;
  bool Forbidden(engine::Vec2 p) const;
  void Finish();

  long sent_ = 0;
  long boards_ = 0, completed_ = 0;
  bool done_ = false;
  int tail_ = 0;  // frames left after the last event, so it is delivered

  Finger fingers_[5];
  std::vector<Step> plan_;
  size_t planAt_ = 0;

  // The board being watched.
  engine::Ref<GameController> board_;
  int celebrations_ = 0;
  bool ended_ = false;
  double nextShownAt_ = -1;

  // The quit window may be open (or open during this frame's events): keep off its YES.
  bool exitMayShow_ = false;
  engine::Rect yes_, quit_;
};
