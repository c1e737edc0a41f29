/*
 * Turns the Unity Ads SDK's callbacks into log lines and notifications to subscribers. News of a
 * placement comes in two stages: loaded or failed to load, then started, completed or failed to
 * show. Subscribers get a placement, a completion state or a flag; the SDK's error codes are
 * dropped and its failure messages go to the log alone. Nothing is kept for late subscribers, so
 * they must be added before the callback comes.
 */
#include "ads/adapters/UnityAdsBehaviour.h"

#include "platform/log.h"

using namespace engine;
using namespace UnityEngine::Advertisements;

UnityAdsBehaviour* UnityAdsBehaviour::Create() {
  auto& go = GameObject::Create("unityBehavior");
  auto& behaviour = go.AddComponent<UnityAdsBehaviour>();
  // A scene change would otherwise destroy the object, and the listener with it.
  GameObject::DontDestroyOnLoad(go);
  return &behaviour;
}

void UnityAdsBehaviour::OnInitializationComplete() {
  Debug::Log("!unityAds on Ini");
  if (!OnIniRes.Empty()) OnIniRes.Invoke(true);
}

void UnityAdsBehaviour::OnInitializationFailed(UnityAdsInitializationError,
                                               const std::string& message) {
  Debug::Log("!unityAds on failed: " + message);
  if (!OnIniRes.Empty()) OnIniRes.Invoke(false);
}

void UnityAdsBehaviour::OnUnityAdsAdLoaded(const std::string& placementId) {
  // Subscribers run before the log line here, while the show callbacks log first.
  if (!OnAdsReady.Empty()) OnAdsReady.Invoke(placementId);
  Debug::Log("!unityAdLoaded: " + placementId);
}

void UnityAdsBehaviour::OnUnityAdsFailedToLoad(const std::string& placementId, UnityAdsLoadError,
                                               const std::string& message) {
  if (!OnAdsLoadFail.Empty()) OnAdsLoadFail.Invoke(placementId);
  Debug::Log("!unityAds failed: " + message);
}

// A click is only logged; no subscriber hears of it.
void UnityAdsBehaviour::OnUnityAdsShowClick(const std::string& placementId) {
  Debug::Log("!unityAds showClick: " + placementId);
}

void UnityAdsBehaviour::OnUnityAdsShowComplete(const std::string& placementId,
                                               CompletionState state) {
  Debug::Log("!unityAds ShowComplete: " + placementId);
  if (!onClose.Empty()) onClose.Invoke(placementId, state);
}

void UnityAdsBehaviour::OnUnityAdsShowFailure(const std::string& placementId, UnityAdsShowError,
                                              const std::string& message) {
  Debug::Log("!unityAds ShowFailure: " + message);
  if (!onNotShow.Empty()) onNotShow.Invoke(placementId);
}

void UnityAdsBehaviour::OnUnityAdsShowStart(const std::string& placementId) {
  Debug::Log("!unityAds ShowStart: " + placementId);
  if (!OnShow.Empty()) OnShow.Invoke(placementId);
}
