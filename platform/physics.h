// 2D colliders: rectangles that take pointers (triggers do not) and report trigger exits. Each
// physics step, a pair of colliders of which one is a trigger that overlapped before and no longer
// does calls OnTriggerExit2D on the components of both objects.
#pragma once
#include "platform/scene.h"

namespace engine {

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  /// The collider's world rectangle: the object's rectangle, or `size` around its position when
  /// the object has none.
  Vec2 size{100, 100};
  Rect WorldBounds() const;
};

}  // namespace engine
