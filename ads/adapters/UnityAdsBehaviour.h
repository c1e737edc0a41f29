// UnityAdsBehaviour: the Unity Ads SDK's listener, a component on the persistent object
// "unityBehavior". Each SDK callback becomes a log line ("!unityAd…") and one of its own
// multicast callbacks, which the UnityAds adapter subscribes to.
//
//   auto* listener = UnityAdsBehaviour::Create();
//   listener->OnAdsReady.Add([](const std::string& placement) { ... });
//   Advertisement::Load("Interstitial_Android", listener);
#pragma once
#include <string>

#include "platform/callback.h"
#include "platform/scene.h"
#include "platform/unityads.h"

class UnityAdsBehaviour : public engine::Component,
                          public UnityEngine::Advertisements::IUnityAdsInitializationListener,
                          public UnityEngine::Advertisements::IUnityAdsLoadListener,
                          public UnityEngine::Advertisements::IUnityAdsShowListener {
 public:
  using CompletionState = UnityEngine::Advertisements::UnityAdsShowCompletionState;

  engine::Multicast<const std::string&> OnShow;                    // placement
  engine::Multicast<const std::string&, CompletionState> onClose;  // placement, completion
  engine::Multicast<const std::string&> onNotShow;                 // placement
  engine::Multicast<bool> OnIniRes;                                // initialised or not
  engine::Multicast<const std::string&> OnAdsReady;                // placement loaded
  engine::Multicast<const std::string&> OnAdsLoadFail;             // placement failed

  /// A new persistent "unityBehavior" object with this component on it.
  static UnityAdsBehaviour* Create();

  void OnInitializationComplete() override;
  void OnInitializationFailed(UnityEngine::Advertisements::UnityAdsInitializationError error,
                              const std::string& message) override;
  void OnUnityAdsAdLoaded(const std::string& placementId) override;
  void OnUnityAdsFailedToLoad(const std::string& placementId,
                              UnityEngine::Advertisements::UnityAdsLoadError error,
                              const std::string& message) override;
  void OnUnityAdsShowClick(const std::string& placementId) override;
  void OnUnityAdsShowComplete(const std::string& placementId, CompletionState state) override;
  void OnUnityAdsShowFailure(const std::string& placementId,
                             UnityEngine::Advertisements::UnityAdsShowError error,
                             const std::string& message) override;
  void OnUnityAdsShowStart(const std::string& placementId) override;
};
