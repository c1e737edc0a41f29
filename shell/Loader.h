// The loader scene's component: after a short wait it hands over to the main menu; meanwhile
// the sound effects decode.
#pragma once
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"

class Loader : public engine::Component {
 public:
  /// Folders of pictures the next scene shows, decoded meanwhile on other threads.
  std::vector<std::string> prefetch;
  void Awake() override;

 private:
  engine::Routine WaitAndOpenMenu();
  engine::Routine DecodeEffects();
};
