// AdsController: the one place the game goes to for advertising.
//
// Right after the first scene has loaded (Init, a run-on-load hook) it reads the ad
// configuration "Ads", takes the stored network order ("OrderAds") or the configured default,
// makes one adapter per network name from the table of networks, subscribes to it and starts
// it. From then on the game asks it for an interstitial, a banner or a rewarded video, and the
// adapters are asked in network order until one serves. Rules of its own:
//   - pacing: nothing for delayAdsFirst seconds after the first run; then interstitials at
//     least an interval apart (doubled until delayOneDay after the first run), the interval
//     measured on real time since start and restarted before any adapter is asked;
//   - vetoes: predicates any part of the game may add; one false holds every show back;
//   - start gates: predicates added before Init; the last one's answer decides;
//   - the promotion feed may replace the order (stored for the next start; networks it drops
//     leave the running mediation at once, their banners hidden) and the interval.
// Before it has started (or when a gate said no) every call is harmless: shows answer false.
//
//   auto veto = AdsController::AddCheckShowAds([] { return !parentIsLooking; });
//   if (AdsController::ShowInterst()) ...;          // an interstitial is on screen
//   AdsController::OnLoadBanner->Add([] { ... });    // any network loaded a banner
//   AdsController::DelCheckShowAds(veto);
//
// Networks: a name of the order is served by the factory offered for it (the game's own in
// app/AdNetworks.cpp, offered before the first scene loads); a name without one is skipped with
// a log line, and so are unknown names and a second mention of a name. Tests put a scripted
// adapter in with SetNetwork.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "ads/BannerPos.h"
#include "ads/ConfigAds.h"
#include "ads/IAdsWrapper.h"
#include "platform/callback.h"
#include "platform/per_run.h"

namespace Velmora::Ads {

class AdsController {
 public:
  static constexpr const char* PathResourcesConfigAds = "Ads";
  /// Makes the adapter of one network from the loaded configuration.
  using Factory = std::function<std::shared_ptr<IAdsWrapper>(const ConfigAds&)>;
  using CheckId = std::uint64_t;

  static engine::PerRun<engine::Multicast<>> OnShowInterstitial;  // an interstitial or video opened
  static engine::PerRun<engine::Multicast<>> OnRewardLoaded;      // a rewarded video loaded
  static engine::PerRun<engine::Multicast<>> OnLoadBanner;        // a banner loaded

  /// The run-on-load hook that starts the mediation, once, after the first scene has loaded.
  /// Nothing else calls it.
  static void Init();

  /// Chains a start gate; add it before Init (a before-load hook is early enough).
  static void AddCheckNeedIniAds(std::function<bool()> predicate);
  /// Adds a show veto; the id removes it again.
  static CheckId AddCheckShowAds(std::function<bool()> predicate);
  static void DelCheckShowAds(CheckId id);

  static void HideBanner();
  /// A window the banner must not cover opens (true) or closes (false); counted, so a window
  /// over a window keeps it away until the last one closes, which brings it back.
  static void CoverBanner(bool covered);
  /// An interstitial or a rewarded video is on screen now: what is behind it hears nothing.
  static bool IsFullScreenUp();
  /// The network whose top banner was shown last and not hidden since (the house ads' holds
  /// the place even when the house banner has no picture to draw); none when no banner is up.
  static std::optional<Ads> BannerShownBy();
  /// The adapter of `ads` has a banner for `pos` loaded.
  static bool IsExistBanner(Ads ads, BannerPos pos);
  /// A top banner from the first adapter that can, where the scene has a banner place.
  static void ShowBanner();
  /// An interstitial, if pacing allows and an adapter has one; true when shown.
  static bool ShowInterst();
  /// A rewarded video; `callback` later hears true (earned) or false (closed without).
  static void ShowReward(std::function<void(bool)> callback);
  static bool IsRewardExist();
  /// Replaces and stores the network order (the promotion feed's). Game thread; OrderAds::Save
  /// may be called from any thread.
  static void SetAdsOrder(const std::vector<std::string>& order);
  /// Replaces the interstitial interval for the rest of the run; ignored before start.
  static void setDelayBetweenInterestitial(float val);

  /// Serves `name` with `factory` for this run, in place of any offered one (tests).
  static void SetNetwork(std::string name, Factory factory);
  /// Offers a network the game ships with for this run; a name already served keeps its own.
  static void OfferNetwork(std::string name, Factory factory);

 private:
  static void IniSDKs();
  static int chengeDelayTime();
  static bool CanShow();
  static void ShowBannerAt(BannerPos pos);
  static void RewardAnswer(bool earned);
  static void ApplyOrder(const std::vector<std::string>& order);
};

}  // namespace Velmora::Ads
