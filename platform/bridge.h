// The phone's system services the game reaches through its platform bridge: the shared
// pictures folder, the runtime permission to write there, the media scanner that lets gallery
// apps list a new picture, and the short system message (toast).
//
// On the desktop the pictures folder is the user's XDG pictures folder (`xdg-user-dir
// PICTURES`, else ~/Pictures); the permission is granted unless the setting
// SHADOW_MATCH_STORAGE_PERMISSION says "denied" (never) or "ask" (granted once requested, the
// way a system dialog answers a frame later); the media scanner only logs; the toast is a
// short label over the game that goes after about two seconds.
//
//   if (!DeviceBridge::HasPermission(DeviceBridge::kWriteExternalStorage))
//     DeviceBridge::RequestPermission(DeviceBridge::kWriteExternalStorage, 1024);
//   DeviceBridge::ScanFile(path, "image/png");
//   DeviceBridge::ShowToast("Screenshot saved");
#pragma once
#include <string>
#include <string_view>

namespace engine {

class DeviceBridge {
 public:
  static constexpr const char* kWriteExternalStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

  /// The shared pictures folder (external storage joined with its pictures directory). It may
  /// not exist yet.
  static std::string picturesDirectory();
  /// The permission has been granted.
  static bool HasPermission(std::string_view permission);
  /// Asks the user for the permission; the answer comes later. False if it cannot be asked.
  static bool RequestPermission(std::string_view permission, int requestCode);
  /// Tells the media scanner about a new file, so galleries list it at once.
  static void ScanFile(const std::string& path, const std::string& mimeType);
  /// Shows `text` as a short system message; any thread may call it.
  static void ShowToast(const std::string& text);
  /// How long a toast stays, in real seconds.
  static constexpr double kToastSeconds = 2;
};

}  // namespace engine
