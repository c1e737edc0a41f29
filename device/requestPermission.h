// The bridge helper for the permission to write into the shared pictures folder. Kept beside
// the screenshot button for callers that want to ask ahead of time; the capture itself asks
// through the platform.
//
//   requestPermission permission;
//   permission.click();   // asks only when it is not granted yet
#pragma once
#include <functional>

class requestPermission {
 public:
  /// Filled by request; the system's answer arrives later and calls none of them.
  std::function<void()> onAllowCallback, onDenyCallback, onDenyAndNeverAskAgainCallback;

  /// The write-storage permission is granted.
  bool hasPermission() const;
  /// Shows the system's permission dialog (request code 1024); false if it cannot be shown.
  bool request();
  /// request() when the permission is not granted yet.
  void click();
};
