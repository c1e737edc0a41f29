// A scripted ad network for the mediation tests: answers what the test sets, remembers what
// the mediation asked, and raises the contract's events when the test says so.
//
//   auto admob = FakeAds::Serve(Ads::AdMob);        // before the game starts
//   admob->interst = true;
//   ...AdsController::ShowInterst()...
//   EXPECT_EQ(admob->Count("ShowInterst"), 1);
//   admob->Fire(admob->OnInterstClose);
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "ads/IAdsWrapper.h"

class FakeAds : public Velmora::Ads::IAdsWrapper {
 public:
  using Ads = Velmora::Ads::Ads;
  using BannerPos = Velmora::Ads::BannerPos;

  explicit FakeAds(Ads name) : name_(name) {}

  /// Makes the mediation serve `name` with a new fake this run; the fake is returned.
  static std::shared_ptr<FakeAds> Serve(Ads name) {
    auto fake = std::make_shared<FakeAds>(name);
    Velmora::Ads::AdsController::SetNetwork(std::string(Velmora::Ads::ToString(name)),
                                            [fake](const auto&) { return fake; });
    return fake;
  }

  bool interst = false, banner = false, reward = false;  // what is "loaded"
  bool bannerShown = false;
  std::vector<std::string> calls;

  long Count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
  void Fire(Event& e) { Raise(e); }

  Ads Name() const override { return name_; }
  void Ini(bool agree) override { calls.push_back(agree ? "Ini(true)" : "Ini(false)"); }
  bool IsIni() const override { return true; }
  bool IsBannerExist(BannerPos) const override { return banner; }
  bool IsInterstExist() const override { return interst; }
  bool IsRewardedExist() const override { return reward; }
  bool IsBannerShow() const override { return bannerShown; }
  bool IsWaitBanner(BannerPos) const override { return false; }
  bool IsWaitInterst() const override { return false; }
  bool IsWaitRewarded() const override { return false; }
  bool ShowInterst() override {
    calls.push_back("ShowInterst");
    return interst;
  }
  bool ShowBanner(BannerPos pos) override {
    calls.push_back(pos == BannerPos::top ? "ShowBanner(top)" : "ShowBanner(bottom)");
    if (banner) bannerShown = true;
    return banner;
  }
  void HideBanner() override {
    calls.push_back("HideBanner");
    bannerShown = false;
  }
  bool ShowReward() override {
    calls.push_back("ShowReward");
    return reward;
  }
  void RequestInterst() override {}
  void RequestBanner(BannerPos) override {}
  void RequestRewarded() override {}

 private:
  Ads name_;
};
