// The one way out of the game for a child's finger: every outward link (rating, privacy, more
// games, promotions, house ads, mail) and every grown-ups' door waits here for the adult
// check's sum. Installed once, it sits in front of Device::OpenURL, so a link added later
// cannot pass it by.
#pragma once
#include <functional>

class AdultGate {
 public:
  /// Opens the adult check of the scene; `action` runs once its sum is answered right, and
  /// never if it is put away. Where the scene has no adult check, nothing runs.
  static void Then(std::function<void()> action);
  /// Puts the adult check in front of every link opened from now on in this run.
  static void Install();
};
