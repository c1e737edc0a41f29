// The frame time and frame rate at the left edge, just below the board's Home button, smoothed
// over about ten frames: "16.7 ms (60 fps)". The top edge is the Home and camera buttons' and
// the banner's.
#pragma once
#include <string>

#include "platform/scene.h"

class FPSDisplay : public engine::Component {
 public:
  float deltaTime = 0;  // seconds, the smoothed real frame time

  void Update() override;
  void OnGUI() override;
  /// What the overlay reads for a smoothed frame time; 0 fps until the figure is positive.
  static std::string Caption(float deltaTime);
};
