/*
 * Checks and requests one permission through the device bridge; click joins the two and drops the
 * result of request.
 */
#include "device/requestPermission.h"

#include "platform/bridge.h"

using namespace engine;

bool requestPermission::hasPermission() const {
  return DeviceBridge::HasPermission(DeviceBridge::kWriteExternalStorage);
}

bool requestPermission::request() {
  // Replaces callbacks set earlier; an unset std::function would throw when called.
  onAllowCallback = [] {};
  onDenyCallback = [] {};
  onDenyAndNeverAskAgainCallback = [] {};
  return DeviceBridge::RequestPermission(DeviceBridge::kWriteExternalStorage, 1024);
}

void requestPermission::click() {
  if (!hasPermission()) request();
}
