// Playing without dragging: a tap on a picture lifts it (it glows), a tap on its silhouette
// sends it flying there, a drop like any other; a tap on another silhouette is a wrong drop,
// a tap anywhere else puts it down. The board's open space takes these taps.
#pragma once
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/scene.h"

class ItemController;

class PickAndPlace : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
 public:
  static engine::Ref<PickAndPlace> current;

  void Awake() override;
  void OnPointerDown(engine::PointerEvent& e) override;
  void OnPointerUp(engine::PointerEvent& e) override;

  /// The picture lifted now, or none.
  ItemController* Picked() const { return picked_.get(); }
  /// Lifts `item` (another lifted one is put down); the same one again puts it down.
  void Pick(ItemController& item);
  /// Puts the lifted picture down where it rests.
  void PutDown();
  /// The lifted picture goes to the silhouette at this board point: its own takes it, another
  /// shakes, open space puts it down.
  void PlaceAt(engine::Vec3 world);
  /// The same, for a silhouette chosen (by keys); none puts the picture down.
  void PlaceOn(engine::GameObject* shadow);
  /// The live silhouette at a board point (under it, else the nearest within a fingertip).
  static engine::GameObject* ShadowAt(engine::Vec3 world);

 private:
  engine::Ref<ItemController> picked_;
  engine::Vec2 pressedAt_;
  int pressId_ = -1;
};
