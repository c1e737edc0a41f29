// One rising balloon: sways as it rises and pops when a finger presses or slides onto it.
#pragma once
#include "platform/input.h"
#include "platform/scene.h"

class BalloonController : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerEnterHandler {
 public:
  engine::ObjectTemplate balloonBlowPicesPrefab;
  float speedX = 0;
  float speedY = 0;
  float amplitudeX = 0;
  float adder = 0;

  void Update() override;
  void OnPointerDown(engine::PointerEvent& e) override;
  void OnPointerEnter(engine::PointerEvent& e) override;

 private:
  void Pop();
};
