/*
 * Waits on a persistent object for the menu scene, then opens the consent window. Ini decides
 * whether to wait at all, and Update looks each frame until scene index 1 is active.
 */
#include "ads/consent/ConsentAtFirstStart.h"

#include "ads/ConfigAds.h"
#include "ads/consent/GDPRPermission.h"
#include "ads/consent/GDPRWnd.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/templates.h"

using namespace engine;

void ConsentAtFirstStart::Ini() {
  Templates::Register(GDPRWnd::Template());
  if (!GDPRPermission::IsNeedRegion() || GDPRPermission::AgreeTarget().has_value()) return;
  auto& go = GameObject::Create("ConsentAtFirstStart");
  GameObject::DontDestroyOnLoad(go);
  go.AddComponent<ConsentAtFirstStart>();
}

void ConsentAtFirstStart::Update() {
  if (SceneManager::activeSceneIndex() != 1) return;
  // Goes before the window is tried, so a missing config or window is not tried again every frame.
  GameObject::Destroy(&gameObject());
  auto* config = Velmora::Ads::ConfigAds::Load();
  GameObject* window = config ? config->GDPRWnd() : nullptr;
  if (!window) return;
  Debug::Log("Consent asked (region " + Device::regionCode() + ")");
  window->GetComponent<GDPRWnd>()->OnCloseWnd.Add([](GDPRWnd&, bool agreed) {
    Debug::Log(std::string("Consent answered: ") + (agreed ? "yes" : "no"));
  });
}
