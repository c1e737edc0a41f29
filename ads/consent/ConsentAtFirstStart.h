// At the first start in a region where consent must be asked (GDPRPermission::IsNeedRegion)
// and while no answer is stored, the consent window opens over the menu, once per run. The
// window stores the answer itself; the ad networks stay non-personalised whatever it is (a
// game for small children), so the answer is kept and personalises nothing.
//
//   RuntimeHooks::AfterSceneLoad(ConsentAtFirstStart::Ini);
#pragma once
#include "platform/scene.h"

class ConsentAtFirstStart : public engine::Component {
 public:
  /// Registers the window's template and, when the answer is due, waits for the menu.
  static void Ini();
  void Update() override;
};
