/*
 * Holds at most one lifted picture and sends it to the silhouette chosen for it. An item's own tap
 * calls Pick; a tap that reaches this component goes through PlaceAt and ShadowAt to PlaceOn.
 * PlaceOn ends the pick first, then flies the item home, shakes a wrong silhouette or leaves the
 * item resting.
 */
#include "play/PickAndPlace.h"

#include "play/DropRule.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "play/StencilController.h"
#include "shell/MusicSoundController.h"

using namespace engine;

Ref<PickAndPlace> PickAndPlace::current;

void PickAndPlace::Awake() {
  current = this;
}

// One press is followed at a time: a second finger replaces the first, whose release is then
// ignored.
void PickAndPlace::OnPointerDown(PointerEvent& e) {
  pressId_ = e.pointerId;
  pressedAt_ = e.screenPosition;
}

void PickAndPlace::OnPointerUp(PointerEvent& e) {
  if (e.pointerId != pressId_) return;
  pressId_ = -1;
  // A swipe across the board is no choice of a place.
  if (!ItemController::IsTap(pressedAt_, e.screenPosition)) return;
  if (picked_) PlaceAt(Camera::ScreenToWorldPoint(e.screenPosition));
}

void PickAndPlace::Pick(ItemController& item) {
  // Read before PutDown clears picked_; otherwise a second Pick of the same item would lift it
  // again instead of putting it down.
  ItemController* before = picked_.get();
  PutDown();
  if (before == &item) return;
  picked_ = &item;
  item.ShowPicked(true);
}

void PickAndPlace::PutDown() {
  if (auto* item = picked_.get()) item->ShowPicked(false);
  picked_ = nullptr;
}

GameObject* PickAndPlace::ShadowAt(Vec3 world) {
  auto* game = GameController::current.get();
  if (!game) return nullptr;
  GameObject* nearest = nullptr;
  // Starts at the rule's reach and shrinks with each nearer centre: with a reach of 10, centres at
  // 8 and 6 leave the one at 6. A silhouette that contains the point wins at once, whatever was
  // nearest so far.
  float best = DropRule::Current().millimetres;
  for (const Ref<GameObject>& ref : game->stencilObjects) {
    GameObject* shadow = ref.get();
    if (!shadow || shadow->destroyed() || !shadow->activeInHierarchy()) continue;
    if (shadow->worldRect().Contains(world.xy())) return shadow;
    float mm = DropRule::Millimetres(world.xy(), shadow->position().xy());
    if (mm < best) {
      best = mm;
      nearest = shadow;
    }
  }
  return nearest;
}

void PickAndPlace::PlaceAt(Vec3 world) {
  PlaceOn(ShadowAt(world));
}

void PickAndPlace::PlaceOn(GameObject* shadow) {
  // Taken before PutDown empties picked_, since the item is still needed below.
  ItemController* item = picked_.get();
  PutDown();
  if (!item) return;
  item->RestartHelpCountdown();
  if (!shadow) return;
  if (shadow == item->stencilTransform.get()) {
    item->FlyHome();
    return;
  }
  // A wrong silhouette chosen: it shakes, as under a picture let go there.
  if (auto* sc = shadow->GetComponent<StencilController>()) sc->OnWrongStencilEnterAnimation();
  if (auto* sound = MusicSoundController::current.get()) sound->PlayWrongSound();
}
