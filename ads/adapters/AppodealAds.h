// AppodealAds: holds Appodeal's place in the network order. The game ships no Appodeal SDK,
// so it never loads, never shows and raises nothing by itself: the mediation always passes on
// to the next network. The network's callbacks are mapped onto the contract below, ready for
// an SDK; nothing calls them today.
#pragma once
#include <string>

#include "ads/IAdsWrapper.h"

namespace Velmora::Ads {

class AppodealAds : public IAdsWrapper {
 public:
  static constexpr Ads ADS_TYPE = Ads::Appodeal;

  bool _NPAAgree = true;  // consent; changed only by GDPRPermission_OnChangeAgree
  std::string app_ID;     // the Appodeal application key (the configuration's setting)

  /// `appID`: the application key setting; `needReward` is not used.
  AppodealAds(std::string appID, bool needReward);

  Ads Name() const override { return ADS_TYPE; }
  void Ini(bool /*NPAAgree*/) override {}
  bool IsIni() const override { return false; }
  bool IsBannerExist(BannerPos) const override { return false; }
  bool IsInterstExist() const override { return false; }
  bool IsRewardedExist() const override { return false; }
  bool IsBannerShow() const override { return false; }
  // Always waiting: no load ever ends.
  bool IsWaitBanner(BannerPos) const override { return true; }
  bool IsWaitInterst() const override { return true; }
  bool IsWaitRewarded() const override { return true; }
  bool ShowInterst() override { return false; }
  bool ShowBanner(BannerPos) override { return false; }
  void HideBanner() override {}
  bool ShowReward() override { return false; }
  void RequestInterst() override {}
  void RequestBanner(BannerPos) override {}
  void RequestRewarded() override {}
  bool IsInterstitial() const { return false; }
  void OrderIni() {}

  // --- the network's notifications ---
  void onInterstitialLoaded(bool isPrecache);
  void onInterstitialFailedToLoad();
  void onInterstitialShowFailed();
  void onInterstitialShown();
  void onInterstitialClosed();
  void onInterstitialClicked() {}
  void onInterstitialExpired() {}
  void onBannerLoaded(int height, bool isPrecache);
  void onBannerFailedToLoad();
  void onBannerShown() {}
  void onBannerClicked() {}
  void onBannerExpired() {}
  void onRewardedVideoLoaded(bool precache);
  void onRewardedVideoFailedToLoad();
  void onRewardedVideoShowFailed();
  void onRewardedVideoShown();
  void onRewardedVideoFinished(double amount, const std::string& name);
  void onRewardedVideoClosed(bool finished);
  void onRewardedVideoExpired() {}
  void onRewardedVideoClicked() {}

  // --- hooks for the start-up sequence (subscribe them to report the first loads) ---
  /// Reports the first interstitial result (step reqAppodInt) and unsubscribes itself.
  void OnLoadInterstIni(IAdsWrapper& adapter);
  /// Reports the first rewarded result (step reqAppodReward) and unsubscribes itself.
  void OnRewardedLoadedIni(IAdsWrapper& adapter);
  void GDPRPermission_OnChangeAgree(bool value) { _NPAAgree = value; }

  /// Subscribes the two hooks to their load events (nothing in the game does today).
  void AttachStartHooks();

 private:
  struct Hook {
    Event* event;
    Event::Id id;
  };
  std::vector<Hook> interstHooks_, rewardHooks_;
};

}  // namespace Velmora::Ads
