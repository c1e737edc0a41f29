// The menu and its windows by keys (or a switch that sends them): Tab and the arrows move a
// pale blue frame over the buttons a finger could reach now (a window's own, while one is
// open), Space or Enter presses the one framed. In one-switch mode the frame steps by itself.
#pragma once
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

class KeyFocus : public engine::Component {
 public:
  float stepSeconds = 1.5f;

  void Start() override;
  void Update() override;

  /// The place `by` steps on from `current` in `places`, round the ends; the first one when
  /// `current` is not among them; none when there are none.
  template <class T>
  static T* StepFrom(const std::vector<T*>& places, const void* current, int by) {
    if (places.empty()) return nullptr;
    const int n = static_cast<int>(places.size());
    int i = 0;
    for (int k = 0; k < n; ++k)
      if (places[static_cast<size_t>(k)] == current) i = ((k + by) % n + n) % n;
    return places[static_cast<size_t>(i)];
  }

 private:
  /// The buttons a tap would reach now, in reading order.
  std::vector<engine::Button*> Reachable() const;
  void Step(int by);
  void Show();
  engine::Routine Scan();

  engine::GameObject* frame_ = nullptr;
  engine::Ref<engine::Component> on_;  // the button framed
  bool shown_ = false;
  bool oneSwitch_ = false;
};
