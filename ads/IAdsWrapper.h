// IAdsWrapper: what every ad network adapter offers the mediation (AdsController).
//
// Contract, kept by every adapter:
//   - Name() never changes; it is the network whose text form selected the adapter.
//   - Ini() is called once, after the mediation has subscribed, in network order. Loading,
//     reloading after a close and retrying a failed load are the adapter's own business.
//   - A Show… call returns true when it took the request and its ad is being shown (the
//     mediation then asks no later adapter); false means nothing was shown.
//   - A shown interstitial raises OnInterstClose once when closed, a shown rewarded video
//     OnRewardClose once; a showing that fails raises OnInterstFailShow / OnFailShowReward.
//   - A rewarded showing raises OnRewardShow, then OnRewarded if earned, then OnRewardClose.
//   - HideBanner() is safe at any time, before Ini too.
//   - Events are raised on the game thread only (SDK callbacks from other threads are posted
//     there first), only when they have subscribers, with the adapter as first argument.
//     OnIni may be raised from inside Ini.
//   - Queries have no side effects.
//
//   class NoAds : public IAdsWrapper {
//     static constexpr Ads ADS_TYPE = Ads::Appgallery;
//     Ads Name() const override { return ADS_TYPE; }
//     bool ShowInterst() override { return false; }   // …and the other members
//   };
//   adapter.OnInterstClose.Add([](IAdsWrapper& a) { AdsController::ShowBanner(); });
#pragma once
#include "ads/Ads.h"
#include "ads/BannerPos.h"
#include "platform/callback.h"

namespace Velmora::Ads {

class IAdsWrapper {
 public:
  using Event = engine::Multicast<IAdsWrapper&>;
  virtual ~IAdsWrapper() = default;

  // --- events, in the contract's order ---
  engine::Multicast<IAdsWrapper&, bool> OnIni;  // the SDK start ended (succeeded or not)
  Event OnLoadedInterst;                        // an interstitial is loaded and can be shown
  Event OnInterstFailLoaded;                    // an interstitial load failed
  Event OnRewardedLoaded;                       // a rewarded video is loaded
  Event OnFailLoadedRewarded;                   // a rewarded load failed
  Event OnLoadedBanner;                         // a banner (any position) is loaded
  Event OnFailLoadedBanner;                     // a banner load failed
  Event OnInterstShow;                          // an interstitial opened on screen
  Event OnInterstFailShow;                      // an interstitial being shown failed to appear
  Event OnInterstClose;                         // a shown interstitial was closed
  Event OnRewardShow;                           // a rewarded video opened on screen
  Event OnFailShowReward;                       // a rewarded video being shown failed to appear
  Event OnRewardClose;                          // a shown rewarded video was closed
  Event OnRewarded;                             // the reward of the video being shown was earned

  /// The network this adapter serves (its class's ADS_TYPE).
  virtual Ads Name() const = 0;
  /// Starts the SDK and begins loading; PAAgree: personalised ads are allowed.
  virtual void Ini(bool PAAgree) = 0;
  virtual bool IsIni() const = 0;
  /// A banner for `pos` is loaded and can be shown now.
  virtual bool IsBannerExist(BannerPos pos) const = 0;
  virtual bool IsInterstExist() const = 0;
  virtual bool IsRewardedExist() const = 0;
  /// This adapter's banner is on screen.
  virtual bool IsBannerShow() const = 0;
  /// A load is in flight.
  virtual bool IsWaitBanner(BannerPos bannerPos) const = 0;
  virtual bool IsWaitInterst() const = 0;
  virtual bool IsWaitRewarded() const = 0;
  /// Shows a ready interstitial and returns true, or returns false.
  virtual bool ShowInterst() = 0;
  /// Shows a ready banner at the position and returns true, or returns false (and may start
  /// a load for it).
  virtual bool ShowBanner(BannerPos bannerpos) = 0;
  /// Hides every banner of this adapter.
  virtual void HideBanner() = 0;
  virtual bool ShowReward() = 0;
  /// Start a load unless one is ready or in flight.
  virtual void RequestInterst() = 0;
  virtual void RequestBanner(BannerPos pos) = 0;
  virtual void RequestRewarded() = 0;

 protected:
  /// Raises an event with this adapter, if anyone listens.
  void Raise(Event& event) {
    if (!event.Empty()) event.Invoke(*this);
  }
  void RaiseIni(bool succeeded) {
    if (!OnIni.Empty()) OnIni.Invoke(*this, succeeded);
  }
};

}  // namespace Velmora::Ads
