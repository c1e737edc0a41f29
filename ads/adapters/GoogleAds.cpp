/*
 * Turns the Google Mobile Ads SDK's loads and callbacks into the wrapper's state and events. A
 * request marks its kind as waiting, the SDK's result is passed through OnGameThread, and the step
 * run there ends the wait, keeps the ad or books a retry, and raises the event. The Show methods
 * answer from that kept state; of them, only ShowBanner may start a load. Callbacks reach the
 * adapter through weak_from_this, so a shared_ptr must own it before Ini or a request runs, or
 * their steps are dropped.
 */
#include "ads/adapters/GoogleAds.h"

#include <utility>

#include "platform/log.h"

using namespace engine;
using namespace GoogleMobileAds::Api;

namespace Velmora::Ads {

GoogleAds::GoogleAds(std::string bannerID, std::string interstID, std::string rewardedID)
    : _bannerID(std::move(bannerID)),
      _interstID(std::move(interstID)),
      _rewardedID(std::move(rewardedID)) {}

// Call this for each use instead of keeping the reference: the cached handle is checked every time
// and replaced from RepeatRequest::Instance() when it is empty or its object is destroyed.
RepeatRequest& GoogleAds::Scheduler() {
  // The scheduler's object can be destroyed and made again: take the live one.
  if (auto* r = _repeatReq.get(); r && !r->gameObject().destroyed()) return *r;
  auto& r = RepeatRequest::Instance();
  _repeatReq = &r;
  return r;
}

// The handle is locked inside the queued step, not before queueing, because the adapter can go
// away between the SDK's report and the update that runs the step. The local shared_ptr then keeps
// the adapter alive until the step returns, even if an event handler drops the last other owner.
void GoogleAds::OnGameThread(std::weak_ptr<GoogleAds> self, std::function<void(GoogleAds&)> step) {
  MobileAdsEventExecutor::ExecuteInUpdate([self = std::move(self), step = std::move(step)] {
    if (auto ads = self.lock()) step(*ads);
  });
}

void GoogleAds::Ini(bool PAAgree) {
  _PAAgree = PAAgree;
  // Comes before the first request, since every load result travels through this executor.
  MobileAdsEventExecutor::Initialize();
  RequestConfiguration configuration;
  // The configuration is global to the SDK and counts for requests made after it, so it is set
  // ahead of the first load.
  configuration.tagForChildDirectedTreatment = TagForChildDirectedTreatment::True;
  MobileAds::SetRequestConfiguration(configuration);
  MobileAds::Initialize([](const InitializationStatus&) {});
  // Set without waiting for the SDK's own start, whose callback is empty: IsIni() tells that Ini
  // has run, not that the SDK has finished starting.
  _isIni = true;
  RaiseIni(true);
  Scheduler();
  if (!_interstID.empty()) {
    // The key is registered before the request because a failed load calls Repeat with it.
    // Failures in a row wait 60 s, then about 72 s, then about 86 s.
    Scheduler().Add("Interst", 60, 1.2f);
    RequestInterst();
  }
  if (!_rewardedID.empty()) {
    Scheduler().Add("Reward", 60, 1.2f);
    RequestRewarded();
  }
  if (!_bannerID.empty()) {
    Scheduler().Add("Banner", 60, 1.2f);
    // Only the top banner is loaded ahead; the bottom one waits for its first ShowBanner or
    // RequestBanner.
    RequestBanner(BannerPos::top);
  }
}

// A position has four states: no entry (never requested), empty isLoaded (loading), false (failed)
// and true (ready). Comparing the optional with true rejects the empty state as well as false.
bool GoogleAds::IsBannerExist(BannerPos pos) const {
  auto it = _banners.find(pos);
  return it != _banners.end() && it->second.isLoaded == true;
}

bool GoogleAds::IsWaitBanner(BannerPos pos) const {
  auto it = _banners.find(pos);
  return it != _banners.end() && !it->second.isLoaded.has_value();
}

// The pointer alone is not enough: a shown ad stays in _interst but no longer passes CanShowAd.
// That is also why the next load can start without the slot being cleared.
bool GoogleAds::IsInterstExist() const {
  return _interst && _interst->CanShowAd();
}

bool GoogleAds::IsRewardedExist() const {
  return _rewarderdAd && _rewarderdAd->CanShowAd();
}

// True means the ad was asked to show; whether it opened or failed comes later as OnInterstShow or
// OnInterstFailShow.
bool GoogleAds::ShowInterst() {
  if (!IsInterstExist()) return false;
  _interst->Show();
  return true;
}

bool GoogleAds::ShowReward() {
  if (!IsRewardedExist()) return false;
  // The reward is a report of its own, apart from closing: a video left too early raises
  // OnRewardClose without OnRewarded.
  _rewarderdAd->Show([self = weak_from_this()](const Reward&) {
    OnGameThread(self, [](GoogleAds& ads) { ads.Raise(ads.OnRewarded); });
  });
  return true;
}

bool GoogleAds::ShowBanner(BannerPos pos) {
  auto it = _banners.find(pos);
  if (it == _banners.end()) {
    RequestBanner(pos);
    return false;
  }
  // Covers both loading and failed. A failed position is not requested here, as its retry was
  // already handed to the scheduler.
  if (it->second.isLoaded != true) return false;
  it->second._bannerView->Show();
  return true;
}

// Goes over all positions because the visible one is not tracked. The views are hidden, not
// destroyed, so a later ShowBanner needs no new load.
void GoogleAds::HideBanner() {
  for (auto& [pos, group] : _banners)
    if (group._bannerView) group._bannerView->Hide();
}

// Repeated calls are harmless: a ready ad or a running load ends the call, so a retry and a close
// handler can both ask.
void GoogleAds::RequestInterst() {
  if (IsInterstExist() || _interstWait) return;
  _interstWait = true;
  auto self = weak_from_this();
  InterstitialAd::Load(
      _interstID, AdRequest(),
      [self](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error) {
        // Called on the SDK's thread: nothing of the adapter is touched here. The wait ends as the
        // first step on the game thread, so no second load can start before this result is in.
        OnGameThread(self, [self, ad, error](GoogleAds& ads) {
          ads._interstWait = false;
          if (error || !ad) {
            Debug::Log("OnInterstadLoad err: " + (error ? error->GetMessage() : std::string()));
            ads.Raise(ads.OnInterstFailLoaded);
            ads.Scheduler().Repeat("Interst", true, [w = ads.weak_from_this()] {
              if (auto a = w.lock()) a->RequestInterst();
            });
            return;
          }
          // Success drops the pending retry, so it does not fire for an ad that is already here.
          ads.Scheduler().Stop("Interst");
          ads._interst = ad;
          // The handlers hold the weak adapter handle and not the ad: an ad owning a handler that
          // owns the ad would never be freed.
          ad->OnAdFullScreenContentOpened.Add(
              [self] { OnGameThread(self, [](GoogleAds& a) { a.Raise(a.OnInterstShow); }); });
          ad->OnAdFullScreenContentFailed.Add([self](const AdError&) {
            OnGameThread(self, [](GoogleAds& a) { a.Raise(a.OnInterstFailShow); });
          });
          ad->OnAdFullScreenContentClosed.Add([self] {
            OnGameThread(self, [](GoogleAds& a) {
              a.Raise(a.OnInterstClose);
              // By now the closed ad fails CanShowAd, so this request is not turned away as
              // already served.
              a.RequestInterst();
            });
          });
          // Raised last, so a handler that calls ShowInterst at once finds the ad stored and its
          // callbacks attached.
          ads.Raise(ads.OnLoadedInterst);
        });
      });
}

// Follows the same path as RequestInterst, with its own slot, wait flag and retry key, so a slow
// or failing load of one kind does not hold up the other.
void GoogleAds::RequestRewarded() {
  if (IsRewardedExist() || _rewardWait) return;
  _rewardWait = true;
  auto self = weak_from_this();
  RewardedAd::Load(_rewardedID, AdRequest(),
                   [self](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> error) {
                     OnGameThread(self, [self, ad, error](GoogleAds& ads) {
                       ads._rewardWait = false;
                       if (error || !ad) {
                         Debug::Log(error ? error->GetMessage() : std::string());
                         ads.Raise(ads.OnFailLoadedRewarded);
                         ads.Scheduler().Repeat("Reward", true, [w = ads.weak_from_this()] {
                           if (auto a = w.lock()) a->RequestRewarded();
                         });
                         return;
                       }
                       ads.Scheduler().Stop("Reward");
                       ads._rewarderdAd = ad;
                       ad->OnAdFullScreenContentOpened.Add([self] {
                         OnGameThread(self, [](GoogleAds& a) { a.Raise(a.OnRewardShow); });
                       });
                       ad->OnAdFullScreenContentFailed.Add([self](const AdError&) {
                         OnGameThread(self, [](GoogleAds& a) { a.Raise(a.OnFailShowReward); });
                       });
                       ad->OnAdFullScreenContentClosed.Add([self] {
                         OnGameThread(self, [](GoogleAds& a) {
                           a.Raise(a.OnRewardClose);
                           a.RequestRewarded();
                         });
                       });
                       ads.Raise(ads.OnRewardedLoaded);
                     });
                   });
}

// Unlike the full-screen requests, this one is not stopped by a loaded ad: calling it for a ready
// position destroys that view and loads a new one.
void GoogleAds::RequestBanner(BannerPos pos) {
  auto it = _banners.find(pos);
  if (it != _banners.end() && !it->second.isLoaded.has_value()) return;  // one in flight
  auto view = std::make_shared<BannerView>(
      _bannerID, AdSize::Banner, pos == BannerPos::top ? AdPosition::Top : AdPosition::Bottom);
  // Weak because the view owns the handlers that capture this; a strong pointer would make the
  // view keep itself alive.
  std::weak_ptr<BannerView> weakView = view;
  // Reports of a view the entry no longer holds are old news.
  auto current = [pos, weakView](GoogleAds& ads) -> BannerViewGroup<BannerView>* {
    auto e = ads._banners.find(pos);
    auto v = weakView.lock();
    return e != ads._banners.end() && v && e->second._bannerView == v ? &e->second : nullptr;
  };
  auto self = weak_from_this();
  view->OnBannerAdLoaded.Add([self, current] {
    OnGameThread(self, [current](GoogleAds& ads) {
      auto* entry = current(ads);
      if (!entry) return;
      ads.Scheduler().Stop("Banner");
      entry->isLoaded = true;
      ads.Raise(ads.OnLoadedBanner);
    });
  });
  view->OnBannerAdLoadFailed.Add([self, current, pos](const LoadAdError&) {
    OnGameThread(self, [current, pos](GoogleAds& ads) {
      auto* entry = current(ads);
      if (!entry) return;
      ads.Scheduler().Repeat("Banner", true, [w = ads.weak_from_this(), pos] {
        if (auto a = w.lock()) a->RequestBanner(pos);
      });
      // Needed for the retry: while isLoaded is empty, RequestBanner takes the position as in
      // flight and returns.
      entry->isLoaded = false;
      ads.Raise(ads.OnFailLoadedBanner);
    });
  });
  if (it == _banners.end()) {
    _banners.emplace(pos, BannerViewGroup<BannerView>(view, std::nullopt));
  } else {
    // A retry: the entry takes the new view, and the old one leaves the screen for good.
    if (it->second._bannerView) it->second._bannerView->Destroy();
    it->second._bannerView = view;
    it->second.isLoaded = std::nullopt;
  }
  // Loading starts only after the handlers are attached and the entry holds this view; otherwise a
  // report could be missed or taken for an outdated one.
  view->LoadAd(AdRequest());
  // Keeps the banner off the screen when it finishes loading, until ShowBanner asks for it.
  view->Hide();
}

}  // namespace Velmora::Ads
