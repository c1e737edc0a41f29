// GoogleAds: AdMob's banners, interstitials and rewarded videos behind IAdsWrapper.
//
// It drives its own loading: Ini starts the first load of every kind that has a unit id, each
// close of a full-screen ad starts the next load of its kind, and each failed load is retried
// through RepeatRequest under "Interst", "Reward" and "Banner" (60 s, then ×1.2 per failure,
// back to 60 s after a success). The SDK reports on its own threads: every report is handed to
// the SDK's game-thread dispatcher before the adapter touches its state or raises an event.
//
//   auto admob = std::make_shared<GoogleAds>(bannerID, interstID, rewardedID);  // shared: the
//   admob->OnInterstClose.Add([](IAdsWrapper&) { ... });   // SDK's reports hold a weak handle
//   admob->Ini(false);
//   if (admob->ShowInterst()) ...;
#pragma once
#include <map>
#include <memory>
#include <string>

#include "ads/BannerViewGroup.h"
#include "ads/IAdsWrapper.h"
#include "ads/RepeatRequest.h"
#include "platform/admob.h"
#include "platform/handle.h"

namespace Velmora::Ads {

class GoogleAds : public IAdsWrapper, public std::enable_shared_from_this<GoogleAds> {
 public:
  static constexpr Ads ADS_TYPE = Ads::AdMob;

  GoogleAds(std::string bannerID, std::string interstID, std::string rewardedID);

  Ads Name() const override { return ADS_TYPE; }
  void Ini(bool PAAgree) override;
  bool IsIni() const override { return _isIni; }
  bool IsBannerExist(BannerPos pos) const override;
  bool IsInterstExist() const override;
  bool IsRewardedExist() const override;
  /// Always false: which banner is on screen is not tracked.
  bool IsBannerShow() const override { return false; }
  bool IsWaitBanner(BannerPos pos) const override;
  bool IsWaitInterst() const override { return _interstWait; }
  bool IsWaitRewarded() const override { return _rewardWait; }
  bool ShowInterst() override;
  /// Shows the loaded banner of `pos`; a position never requested starts its first load.
  bool ShowBanner(BannerPos pos) override;
  void HideBanner() override;
  bool ShowReward() override;
  void RequestInterst() override;
  void RequestBanner(BannerPos pos) override;
  void RequestRewarded() override;

 private:
  using BannerView = GoogleMobileAds::Api::BannerView;
  RepeatRequest& Scheduler();
  /// Any thread: runs `step` on the game thread if the adapter still exists then.
  static void OnGameThread(std::weak_ptr<GoogleAds> self, std::function<void(GoogleAds&)> step);

  std::string _bannerID;
  std::string _interstID;
  std::string _rewardedID;
  std::map<BannerPos, BannerViewGroup<BannerView>> _banners;
  std::shared_ptr<GoogleMobileAds::Api::InterstitialAd> _interst;
  std::shared_ptr<GoogleMobileAds::Api::RewardedAd> _rewarderdAd;
  bool _isIni = false;
  bool _interstWait = false;
  bool _rewardWait = false;
  bool _PAAgree = true;  // no request depends on it
  engine::Ref<RepeatRequest> _repeatReq;
};

}  // namespace Velmora::Ads
