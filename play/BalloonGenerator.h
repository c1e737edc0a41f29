// The celebration: balloons of one random type rise from below the board for a few seconds,
// then the level controller hears that the level is over.
#pragma once
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"

class BalloonGenerator : public engine::Component {
 public:
  static engine::Ref<BalloonGenerator> current;

  engine::ObjectTemplate balloonPrefab;
  float delayBetweenBalloonGeneration = 0.5f;
  float balloonsGeneratorLifeTime = 4;
  float startBalloonGenerationDelay = 0.5f;
  int balloonsTipesNumber = 5;
  /// This board's balloon type: its colours are decoded in the background while the child
  /// plays (the board's own pictures come first), and taken when the balloons rise.
  std::string balloonsFolder;
  std::vector<engine::PictureRef> balloonsImages;

  void Start() override;
  void StartBalloonsGeneration();

 private:
  engine::Routine GenerateBalloons();
};
