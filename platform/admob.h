// The AdMob SDK, as the game reaches it: request configuration, start, ad requests,
// interstitial and rewarded ads, banner views and the game-thread dispatcher.
//
// On this desktop build a stand-in serves it from the simulated ad network (platform/sim/,
// see platform/ad_network.h); a mobile build puts the real SDK behind this same header.
//
// Contract:
//   - Load callbacks and every ad event arrive on an SDK thread, not the game thread. Hand
//     them to the game thread with MobileAdsEventExecutor::ExecuteInUpdate before touching
//     game state.
//   - An ad object shows once: CanShowAd() is false from its Show() on.
//   - A destroyed banner view reports nothing more.
//
//   using namespace GoogleMobileAds::Api;
//   InterstitialAd::Load(unitId, AdRequest(), [](std::shared_ptr<InterstitialAd> ad,
//                                                std::optional<LoadAdError> error) {
//     MobileAdsEventExecutor::ExecuteInUpdate([ad, error] { if (ad) ad->Show(); });
//   });
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/callback.h"

namespace GoogleMobileAds::Api {

enum class TagForChildDirectedTreatment { Unspecified = -1, False = 0, True = 1 };

/// Settings that hold for every later request.
struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment =
      TagForChildDirectedTreatment::Unspecified;
};

struct InitializationStatus {};

class MobileAds {
 public:
  static void SetRequestConfiguration(const RequestConfiguration& configuration);
  static RequestConfiguration GetRequestConfiguration();
  /// Starts the SDK; `onComplete` is called on an SDK thread.
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
};

/// Runs actions on the game thread, in the order handed over.
class MobileAdsEventExecutor {
 public:
  /// Makes the dispatcher (once; later calls do nothing).
  static void Initialize();
  /// Any thread: `action` runs on the game thread with the next frame's jobs.
  static void ExecuteInUpdate(std::function<void()> action);
};

/// One ad request: no keywords, no extras.
struct AdRequest {};

class AdError {
 public:
  AdError(int code, std::string message) : code_(code), message_(std::move(message)) {}
  int GetCode() const { return code_; }
  const std::string& GetMessage() const { return message_; }

 private:
  int code_;
  std::string message_;
};

/// Why a load failed.
class LoadAdError : public AdError {
 public:
  using AdError::AdError;
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

/// What a full-screen ad reports (on an SDK thread).
struct FullScreenEvents {
  engine::SharedMulticast<> OnAdFullScreenContentOpened;
  engine::SharedMulticast<const AdError&> OnAdFullScreenContentFailed;
  engine::SharedMulticast<> OnAdFullScreenContentClosed;
};

class InterstitialAd : public FullScreenEvents,
                       public std::enable_shared_from_this<InterstitialAd> {
 public:
  using LoadCallback =
      std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
  /// Loads one ad; `callback` gets it or the error, on an SDK thread.
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  /// The ad is loaded and has not been shown yet.
  bool CanShowAd() const;
  /// Full screen, over everything (game thread).
  void Show();
  void Destroy();

  struct State;
  std::shared_ptr<State> state;  // the stand-in's
};

class RewardedAd : public FullScreenEvents, public std::enable_shared_from_this<RewardedAd> {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
  static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
  bool CanShowAd() const;
  /// Full screen; `onUserEarnedReward` is called (on an SDK thread) once the video has played.
  void Show(std::function<void(const Reward&)> onUserEarnedReward);
  void Destroy();

  struct State;
  std::shared_ptr<State> state;
};

/// Density-independent pixels.
struct AdSize {
  int Width, Height;
  static const AdSize Banner;  // 320 × 50
};

enum class AdPosition { Top, Bottom };

/// A banner at the top or bottom edge, centred. Made (with std::make_shared) and driven on the
/// game thread; its two events come on an SDK thread.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;

  engine::SharedMulticast<> OnBannerAdLoaded;
  engine::SharedMulticast<const LoadAdError&> OnBannerAdLoadFailed;

  void LoadAd(const AdRequest& request);
  /// Visible once (and while) it has an ad.
  void Show();
  void Hide();
  /// Takes the view off the screen for good; it reports nothing more.
  void Destroy();

  struct State;
  std::shared_ptr<State> state;
};

}  // namespace GoogleMobileAds::Api
