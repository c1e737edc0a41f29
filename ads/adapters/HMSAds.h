// HMSAds: holds Huawei AppGallery's place in the network order. Nothing is served: it never
// loads, never shows, never raises an event, and never reports waiting.
#pragma once
#include "ads/IAdsWrapper.h"

namespace Velmora::Ads {

class HMSAds : public IAdsWrapper {
 public:
  static constexpr Ads ADS_TYPE = Ads::Appgallery;

  bool _NPAAgree = true;  // consent, as the last Ini gave it

  Ads Name() const override { return ADS_TYPE; }
  void Ini(bool NPAAgree) override { _NPAAgree = NPAAgree; }
  bool IsIni() const override { return false; }
  bool IsBannerExist(BannerPos) const override { return false; }
  bool IsInterstExist() const override { return false; }
  bool IsRewardedExist() const override { return false; }
  bool IsBannerShow() const override { return false; }
  bool IsWaitBanner(BannerPos) const override { return false; }
  bool IsWaitInterst() const override { return false; }
  bool IsWaitRewarded() const override { return false; }
  bool ShowInterst() override { return false; }
  bool ShowBanner(BannerPos) override { return false; }
  void HideBanner() override {}
  bool ShowReward() override { return false; }
  void RequestInterst() override {}
  void RequestBanner(BannerPos) override {}
  void RequestRewarded() override {}
};

}  // namespace Velmora::Ads
