// The Unity Ads SDK, as the game reaches it: privacy metadata, initialisation, placement load
// and show with listeners, and the banner (load, show, hide, position).
//
// On this desktop build a stand-in serves it from the simulated ad network (platform/sim/,
// see platform/ad_network.h); a mobile build puts the real SDK behind this same header.
//
// Contract:
//   - Every listener call and banner callback arrives on the game thread.
//   - A listener is called only while it lives: a destroyed listener hears nothing more.
//   - A placement shows once per load; show it again and it reports NOT_READY.
//
//   using namespace UnityEngine::Advertisements;
//   Advertisement::Initialize("1234567", false, &listener);   // OnInitializationComplete later
//   Advertisement::Load("Interstitial_Android", &listener);    // OnUnityAdsAdLoaded later
//   Advertisement::Show("Interstitial_Android", &listener);
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/handle.h"

namespace UnityEngine::Advertisements {

/// A set of settings of one category ("privacy", …) for the SDK.
class MetaData {
 public:
  explicit MetaData(std::string category) : category(std::move(category)) {}
  void Set(const std::string& key, const std::string& value) { values[key] = value; }
  std::string category;
  std::map<std::string, std::string> values;
};

enum class UnityAdsInitializationError {
  UNKNOWN,
  INTERNAL_ERROR,
  INVALID_ARGUMENT,
  AD_BLOCKER_DETECTED
};
enum class UnityAdsLoadError {
  INITIALIZE_FAILED,
  INTERNAL_ERROR,
  INVALID_ARGUMENT,
  NO_FILL,
  TIMEOUT
};
enum class UnityAdsShowError {
  NOT_INITIALIZED,
  NOT_READY,
  VIDEO_PLAYER_ERROR,
  ALREADY_SHOWING,
  INTERNAL_ERROR
};
enum class UnityAdsShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

/// Each listener carries a lifetime: the SDK calls it only while it lives.
class IUnityAdsInitializationListener {
 public:
  virtual ~IUnityAdsInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(UnityAdsInitializationError error,
                                      const std::string& message) = 0;
  engine::Lifetime initializationLife;
};

class IUnityAdsLoadListener {
 public:
  virtual ~IUnityAdsLoadListener() = default;
  virtual void OnUnityAdsAdLoaded(const std::string& placementId) = 0;
  virtual void OnUnityAdsFailedToLoad(const std::string& placementId, UnityAdsLoadError error,
                                      const std::string& message) = 0;
  engine::Lifetime loadLife;
};

class IUnityAdsShowListener {
 public:
  virtual ~IUnityAdsShowListener() = default;
  virtual void OnUnityAdsShowFailure(const std::string& placementId, UnityAdsShowError error,
                                     const std::string& message) = 0;
  virtual void OnUnityAdsShowStart(const std::string& placementId) = 0;
  virtual void OnUnityAdsShowClick(const std::string& placementId) = 0;
  virtual void OnUnityAdsShowComplete(const std::string& placementId,
                                      UnityAdsShowCompletionState state) = 0;
  engine::Lifetime showLife;
};

enum class BannerPosition { TOP_CENTER, BOTTOM_CENTER };

struct BannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

class Advertisement {
 public:
  static bool isInitialized();
  static void SetMetaData(const MetaData& metaData);
  /// Starts the SDK; the listener hears the outcome.
  static void Initialize(const std::string& gameId, bool testMode,
                         IUnityAdsInitializationListener* listener);
  static void Load(const std::string& placementId, IUnityAdsLoadListener* listener);
  /// Full screen, over everything.
  static void Show(const std::string& placementId, IUnityAdsShowListener* listener);

  class Banner {
   public:
    static bool isLoaded();
    static void SetPosition(BannerPosition position);
    static void Load(const std::string& placementId, BannerLoadOptions options);
    static void Show(const std::string& placementId);
    /// Off the screen; with `destroy` the loaded banner goes too.
    static void Hide(bool destroy = false);
  };
};

}  // namespace UnityEngine::Advertisements
