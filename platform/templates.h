// Object templates registered by name, so configuration records can name them as text
// ("InterstitialBanner", "GDPRWnd"). A registration lasts for the run; registering a name
// again replaces its template.
//
//   Templates::Register({"InterstitialBanner", BuildHouseInterstitial});
//   if (auto t = Templates::Find("InterstitialBanner")) GameObject::Instantiate(t);
#pragma once
#include <string_view>

#include "platform/scene.h"

namespace engine {

class Templates {
 public:
  static void Register(ObjectTemplate t);
  /// The template of that name, or an empty one (false) when none was registered.
  static ObjectTemplate Find(std::string_view name);
};

}  // namespace engine
