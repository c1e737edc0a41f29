// A picture item of the board: the child drags it onto its own stencil; once placed it is a
// toy that plays a fun animation with a sound whenever it is touched.
#pragma once
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/input.h"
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
  void PlayRandomAnimation();
  /// Where the picture covers the board now, in world units.
  engine::Rect PictureRect() const;

 private:
  void ChangePosition(engine::Vec2 screen);
  void RestartHelpCountdown();
  // The finger that carries the item; others must not move it or drop it.
  int _dragPointerId = -1;
};
