// ShowBannerCntr: on a panel the top banner must not cover. While the panel is open the banner
// is hidden; when it closes, a loaded AdMob top banner comes back.
#pragma once
#include "platform/scene.h"

class ShowBannerCntr : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
