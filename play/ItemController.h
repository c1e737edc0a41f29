// A picture item of the board: the child drags it onto its own stencil (or taps it, then the
// stencil); once placed it is a toy that plays a fun animation with a sound whenever it is
// touched.
#pragma once
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/input.h"
#include "platform/routine.h"
#include "platform/scene.h"

class ItemController : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
 public:
  float dragScale = 1;
  float offset = 0.6f;
  engine::Ref<engine::GameObject> stencilTransform;
  engine::GameObject* itemImageObject = nullptr;
  /// Shown behind the picture while it is lifted by a tap or chosen by keys.
  engine::GameObject* glowObject = nullptr;
  int animationsNumber = 5;
  bool inMotion = false;
  engine::Vec3 _originalPosition;
  engine::Vec2 _originalScale;
  bool _isDraging = false;
  bool _funMode = false;

  void OnPointerDown(engine::PointerEvent& e) override;
  void OnDrag(engine::PointerEvent& e) override;
  void OnPointerUp(engine::PointerEvent& e) override;

  void SetItemImage(const engine::PictureRef& picture);
  bool IsDraging() const { return _isDraging; }
  bool InFunMode() const { return _funMode; }
  /// On its way home after a tap (or a key) chose its silhouette.
  bool IsFlying() const { return _flying; }
  void PlayRandomAnimation();
  /// Where the picture covers the board now, in world units.
  engine::Rect PictureRect() const;

  /// Flies from where it rests onto its own stencil and is placed there, as if dropped.
  void FlyHome();
  /// Lifted (glowing) or resting.
  void ShowPicked(bool on);
  void RestartHelpCountdown();
  /// A press and a release this close together (window pixels) are a tap, not a drag.
  static bool IsTap(engine::Vec2 pressed, engine::Vec2 released);

 private:
  void ChangePosition(engine::Vec2 screen);
  void Place();
  void GoBack();
  engine::Routine Fly(engine::Vec3 to);
  // The finger that carries the item; others must not move it or drop it.
  int _dragPointerId = -1;
  engine::Vec2 _pressedAt;
  bool _wasPicked = false;  // lifted by a tap when this press began
  bool _flying = false;
};
