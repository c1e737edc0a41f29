#include "play/BalloonController.h"

#include <cmath>

#include "platform/time.h"
#include "play/PlaceEffect.h"
#include "shell/MusicSoundController.h"

using namespace engine;

void BalloonController::Update() {
  float dt = Time::deltaTime();
  adder += dt * speedX;
  Vec3 p = gameObject().position();
  // The sway is a step per frame on purpose; only the rise follows the clock.
  gameObject().SetPosition({p.x + std::sin(adder) * amplitudeX, p.y + dt * speedY, p.z});
  gameObject().localRotation = 0;
}

void BalloonController::OnPointerDown(PointerEvent&) {
  Pop();
}

void BalloonController::OnPointerEnter(PointerEvent&) {
  Pop();
}

void BalloonController::Pop() {
  // A finger landing on a balloon both enters and presses it: it pops once.
  if (gameObject().destroyed()) return;
  if (balloonBlowPicesPrefab) PlaceEffect(balloonBlowPicesPrefab, gameObject());
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPopSound();
  GameObject::Destroy(&gameObject());
}
