// OurAds: the house ads behind the adapter contract. Nothing loads, everything is always
// there: the banner is the scene's BannerController (always at the top), the interstitial a
// copy of the house interstitial template with the feed's picture, or the template's own.
#pragma once
#include "ads/IAdsWrapper.h"
#include "platform/scene.h"

namespace Velmora::Ads {

class OurAds : public IAdsWrapper {
 public:
  static constexpr Ads ADS_TYPE = Ads::Our;
  explicit OurAds(engine::ObjectTemplate interstPref);

  Ads Name() const override { return ADS_TYPE; }
  void Ini(bool) override {}
  bool IsIni() const override { return true; }
  bool IsBannerExist(BannerPos) const override { return true; }
  bool IsInterstExist() const override { return true; }
  bool IsRewardedExist() const override { return false; }
  bool IsBannerShow() const override { return false; }
  bool IsWaitBanner(BannerPos) const override { return false; }
  bool IsWaitInterst() const override { return false; }
  bool IsWaitRewarded() const override { return false; }
  /// Shows the house interstitial; false only when there is no picture to show at all.
  bool ShowInterst() override;
  bool ShowBanner(BannerPos bannerpos) override;
  void HideBanner() override;
  bool ShowReward() override { return false; }
  void RequestInterst() override {}
  void RequestBanner(BannerPos) override {}
  void RequestRewarded() override {}

 private:
  engine::ObjectTemplate _interstPref;
};

}  // namespace Velmora::Ads
