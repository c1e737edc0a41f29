// A silhouette on the board: shakes when a wrong item is dropped on it, bursts into stars
// and goes away when its own item snaps in.
#pragma once
#include "platform/scene.h"

class StencilController : public engine::Component {
 public:
  engine::ObjectTemplate starsPrefab;

  void OnWrongStencilEnterAnimation();
  void GenerateStarsAndDestroy();
};
