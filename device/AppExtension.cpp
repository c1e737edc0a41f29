/*
 * Asks the platform for the identifier on every call and keeps no copy.
 */
#include "device/AppExtension.h"

#include "platform/device.h"

std::string AppExtension::identifier() {
  return engine::Device::applicationIdentifier();
}
