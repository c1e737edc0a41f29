// Removes a short-lived effect (stars, balloon pieces) after a delay.
#pragma once
#include "platform/routine.h"
#include "platform/scene.h"

class SelfDestruction : public engine::Component {
 public:
  float selfDestructionDelay = 5;

  void Start() override;

 private:
  engine::Routine DestroyAfterDelay();
};
