#include "shell/AdultGate.h"

#include "platform/device.h"
#include "platform/log.h"
#include "shell/CalculatorController.h"

using namespace engine;

void AdultGate::Then(std::function<void()> action) {
  auto* check = CalculatorController::current.get();
  if (!check) {
    // Better a link that does not open than one that opens for a child.
    Debug::LogError("No adult check in this scene: the way out stays closed");
    return;
  }
  check->SetupAndShowCalculator(std::move(action));
}

void AdultGate::Install() {
  Device::SetLinkGate([](std::function<void()> open) { Then(std::move(open)); });
}
