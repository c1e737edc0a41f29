// Drops an image's shader when this renderer cannot draw it, so the picture still shows plain.
#pragma once
#include "platform/scene.h"

class CheckValidShader : public engine::Component {
 public:
  void Start() override;
};
