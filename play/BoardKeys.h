// The board played with keys or one switch: Tab and the arrows move a highlight over the
// pictures, Space or Enter lifts the one highlighted; then the highlight goes over the
// silhouettes and Space or Enter places it there (a drop like any other). In one-switch mode
// the highlight steps by itself and the one key picks and places.
#pragma once
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"

class BoardKeys : public engine::Component {
 public:
  /// Seconds the highlight rests on each picture or silhouette in one-switch mode.
  float stepSeconds = 1.5f;

  void Start() override;
  void Update() override;

 private:
  /// What the highlight can go over now: the pictures not placed yet, left to right, or the
  /// silhouettes still empty (top row first) once one is lifted.
  std::vector<engine::GameObject*> Targets() const;
  void Step(int by);
  void Press();
  void Show();
  engine::Routine Scan();

  engine::GameObject* highlight_ = nullptr;
  engine::Ref<engine::GameObject> on_;  // the picture or silhouette highlighted
  bool shown_ = false;
  bool oneSwitch_ = false;
  engine::RoutineHandle scan_;
};
