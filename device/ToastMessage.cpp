/*
 * Forwards to the device bridge, which an empty text never reaches.
 */
#include "device/ToastMessage.h"

#include "platform/bridge.h"

void ToastMessage::showToastOnUiThread(const std::string& text) {
  if (!text.empty()) engine::DeviceBridge::ShowToast(text);
}
