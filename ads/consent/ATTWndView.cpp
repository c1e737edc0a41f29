#include "ads/consent/ATTWndView.h"

#include "ads/AdsController.h"
#include "platform/device.h"
#include "platform/log.h"

using namespace engine;

namespace Ads::ATTRequest {

void ATTWndView::Awake() {
  Velmora::Ads::AdsController::HideBanner();
}

void ATTWndView::OnDestroy() {
  if (OnDestroyHandle) OnDestroyHandle();
}

void ATTWndView::RequestAuthorizationTracking() {
  // No iOS build exists: there the system's App Tracking Transparency request would be asked.
  if (Device::platform() == RuntimePlatform::IPhonePlayer) return;
  Debug::LogWarning(
      "ATT: the tracking authorisation request is an iOS dialog and this platform is not iOS");
}

}  // namespace Ads::ATTRequest
