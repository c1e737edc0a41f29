// ShowBannerCntr: on a panel the top banner must not cover. While the panel is open no banner
// shows, not even one that loads meanwhile; when the last such panel closes, the banner of the
// first network that has one comes back.
#pragma once
#include "platform/scene.h"

class ShowBannerCntr : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
