// The desktop's stand-in for the phone's system services (see platform/bridge.h).
#include "platform/bridge.h"

#include <cstdlib>

#include "platform/core/detail.h"
#include "platform/core/system.h"
#include "platform/jobs.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace engine {

namespace detail {
std::vector<Ref<GameObject>>& SystemOverlays() {
  static std::vector<Ref<GameObject>> overlays;
  return overlays;
}
}  // namespace detail

namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/tmp";
}

// What `xdg-user-dir PICTURES` prints, or "" when it is missing or fails.
std::string XdgPictures() {
  return ProgramOutput({"xdg-user-dir", "PICTURES"});
}

std::string PermissionSetting() {
  const char* v = std::getenv("SHADOW_MATCH_STORAGE_PERMISSION");
  return v ? v : "";
}

// A toast's life: about two seconds of real time, then it goes.
class ToastLife : public Component {
 public:
  void Start() override { StartCoroutine(Live()); }
  Routine Live() {
    co_await WaitForSecondsRealtime(DeviceBridge::kToastSeconds);
    GameObject::Destroy(&gameObject());
  }
};

Ref<GameObject> g_toast;

void ShowToastNow(const std::string& text) {
  // A new message replaces the one still showing.
  if (GameObject* old = g_toast.get()) GameObject::Destroy(old);
  auto& toast = GameObject::Create("Toast");
  GameObject::DontDestroyOnLoad(toast);
  // In the board's free band between the lower silhouettes and the row of pictures: a message
  // must not hide what the child is matching.
  toast.localPosition = {0, -207, 0};
  toast.SetSize({900, 70});
  auto& plate = toast.AddComponent<Image>();
  plate.color = {0.13f, 0.13f, 0.15f, 0.85f};
  plate.raycastTarget = false;  // a message, not a control: fingers pass through
  auto& label = GameObject::Create("ToastText", &toast);
  label.SetSize({860, 64});
  auto& t = label.AddComponent<Text>();
  t.text = text;
  t.fontSize = 36;
  t.color = {1, 1, 1, 1};
  t.richText = false;
  toast.AddComponent<ToastLife>();
  g_toast = &toast;
  auto& overlays = detail::SystemOverlays();
  std::erase_if(overlays, [](const Ref<GameObject>& r) { return !r; });
  overlays.push_back(g_toast);
}

}  // namespace

std::string DeviceBridge::picturesDirectory() {
  // xdg-user-dir answers the home folder itself when no pictures folder is configured.
  std::string xdg = XdgPictures();
  if (!xdg.empty() && xdg != Home() && xdg != Home() + "/") return xdg;
  return Home() + "/Pictures";
}

bool DeviceBridge::HasPermission(std::string_view permission) {
  if (permission != kWriteExternalStorage) return true;
  std::string setting = PermissionSetting();
  if (setting == "denied") return false;
  if (setting == "ask") return detail::g_device.storageGranted;
  return true;
}

bool DeviceBridge::RequestPermission(std::string_view permission, int requestCode) {
  Debug::Log("Permission request " + std::to_string(requestCode) + ": " + std::string(permission));
  if (PermissionSetting() == "ask" && permission == kWriteExternalStorage)
    MainThread::Post(
        [] { detail::g_device.storageGranted = true; });  // the dialog answers after this frame
  return true;
}

void DeviceBridge::ScanFile(const std::string& path, const std::string& mimeType) {
  Debug::Log("Media scanner: " + path + " (" + mimeType + ")");
  OfferToUser(path, mimeType);
}

void DeviceBridge::ShowToast(const std::string& text) {
  MainThread::Post([text] { ShowToastNow(text); });
}

}  // namespace engine
