// ATTWndView: the view that asks for tracking authorisation. It hides the banner as soon as it
// exists. Its request is an iOS dialog; on every other platform it only logs a warning.
//
//   auto& view = go.AddComponent<Ads::ATTRequest::ATTWndView>();
//   view.OnDestroyHandle = [] { ... };            // called when the view goes
//   askButton.onClick.Add([&view] { view.RequestAuthorizationTracking(); });
#pragma once
#include <functional>

#include "platform/scene.h"

namespace Ads::ATTRequest {

class ATTWndView : public engine::Component {
 public:
  std::function<void()> OnDestroyHandle;

  void Awake() override;
  void OnDestroy() override;
  void RequestAuthorizationTracking();
};

}  // namespace Ads::ATTRequest
