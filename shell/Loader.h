// The loader scene's component: after a short wait it hands over to the main menu; meanwhile
// the sound effects decode.
#pragma once
#include "platform/routine.h"
#include "platform/scene.h"

class Loader : public engine::Component {
 public:
  void Awake() override;

 private:
  engine::Routine WaitAndOpenMenu();
  engine::Routine DecodeEffects();
};
