// A region around the board: whatever floats out of it (balloons) is removed.
#pragma once
#include "platform/physics.h"
#include "platform/scene.h"

class DestroyArea : public engine::Component {
 public:
  void OnTriggerExit2D(engine::Collider2D& other) override;
};
