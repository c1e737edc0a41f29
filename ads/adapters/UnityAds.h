// UnityAds: Unity Ads interstitials, rewarded videos and a banner behind IAdsWrapper.
//
// The SDK reports through the listener object "unityBehavior" (UnityAdsBehaviour), on the
// game thread; the adapter keeps a readiness map per placement and answers from it. After
// initialisation it requests both full-screen placements and the banner; a placement is
// requested again after it closes, a failed load is retried through RepeatRequest under
// "UnityInterst" / "UnityReward" (60 s, ×1.2 per failure), and ShowBanner requests a banner
// when none is loaded.
//
//   auto unity = std::make_shared<UnityAds>(gameID, "Banner_Android", "Interstitial_Android",
//                                           "Rewarded_Android");
//   unity->OnInterstClose.Add([](IAdsWrapper&) { ... });
//   unity->Ini(false);                 // privacy metadata, then the SDK's start
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ads/IAdsWrapper.h"
#include "ads/adapters/UnityAdsBehaviour.h"
#include "platform/handle.h"

namespace Velmora::Ads {

class UnityAds : public IAdsWrapper, public std::enable_shared_from_this<UnityAds> {
 public:
  static constexpr Ads ADS_TYPE = Ads::UnityAds;

  UnityAds(std::string gameID, std::string bannerName, std::string interstName,
           std::string rewardName);

  Ads Name() const override { return ADS_TYPE; }
  /// Sends the privacy metadata ("consent" always "false": NPAAgree is not used) and starts
  /// the SDK.
  void Ini(bool NPAAgree) override;
  bool IsIni() const override;
  bool IsReady(const std::string& key) const;
  void IsReadySet(const std::string& key, bool val);
  /// The SDK's banner is loaded; one banner serves every position.
  bool IsBannerExist(BannerPos pos) const override;
  bool IsInterstExist() const override { return IsReady(_interstName); }
  bool IsRewardedExist() const override { return IsReady(_rewardedName); }
  /// Always false: which banner is on screen is not tracked.
  bool IsBannerShow() const override { return false; }
  bool IsWaitBanner(BannerPos pos) const override;
  bool IsWaitInterst() const override { return IsWait(_interstName); }
  bool IsWaitRewarded() const override { return IsWait(_rewardedName); }
  bool ShowInterst() override;
  bool ShowBanner(BannerPos pos) override;
  void HideBanner() override;
  bool ShowReward() override;
  void RequestInterst() override;
  void RequestBanner(BannerPos pos) override;
  void RequestRewarded() override;

 private:
  bool IsWait(const std::string& key) const;
  void StartLoad(const std::string& placement);
  void OnIniRes(bool ok);
  void OnLoaded(const std::string& placement);
  void OnLoadFail(const std::string& placement);
  void OnShowStart(const std::string& placement);
  void OnShowFail(const std::string& placement);
  void OnClose(const std::string& placement, UnityAdsBehaviour::CompletionState state);

  std::string _gameID;
  std::string _bannerName;
  std::string _interstName;
  std::string _rewardedName;
  std::map<std::string, std::optional<bool>> _exist;
  engine::Ref<UnityAdsBehaviour> _untiyAdsBehavior;
};

}  // namespace Velmora::Ads
