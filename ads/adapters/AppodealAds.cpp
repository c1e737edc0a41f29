/*
 * Translates network callbacks into Raise calls on the contract's events. AttachStartHooks listens
 * to some of those same events: the first interstitial or rewarded outcome reports its start-up
 * step to OrderActionController, then that group of hooks is removed.
 */
#include "ads/adapters/AppodealAds.h"

#include "ads/OrderActionController.h"

using Velmora::OrderAction::OrderActionController;

namespace Velmora::Ads {

AppodealAds::AppodealAds(std::string appID, bool /*needReward*/) : app_ID(std::move(appID)) {}

void AppodealAds::onInterstitialLoaded(bool) {
  Raise(OnLoadedInterst);
}
void AppodealAds::onInterstitialFailedToLoad() {
  Raise(OnInterstFailLoaded);
}
void AppodealAds::onInterstitialShowFailed() {
  Raise(OnInterstFailShow);
}
void AppodealAds::onInterstitialShown() {
  Raise(OnInterstShow);
}
void AppodealAds::onInterstitialClosed() {
  Raise(OnInterstClose);
}
void AppodealAds::onBannerLoaded(int, bool) {
  Raise(OnLoadedBanner);
}
void AppodealAds::onBannerFailedToLoad() {
  Raise(OnFailLoadedBanner);
}
void AppodealAds::onRewardedVideoLoaded(bool) {
  Raise(OnRewardedLoaded);
}
void AppodealAds::onRewardedVideoFailedToLoad() {
  Raise(OnFailLoadedRewarded);
}
void AppodealAds::onRewardedVideoShowFailed() {
  Raise(OnFailShowReward);
}
void AppodealAds::onRewardedVideoShown() {
  Raise(OnRewardShow);
}
// Raises nothing: the reward depends on the flag that comes with the close.
void AppodealAds::onRewardedVideoFinished(double, const std::string&) {}
void AppodealAds::onRewardedVideoClosed(bool finished) {
  // The reward is raised before the close; an unfinished video raises the close alone.
  if (finished) Raise(OnRewarded);
  Raise(OnRewardClose);
}

// Failures are hooked as well as loads, so a failed request can also end its step. Each event is
// kept with its id because removal needs both.
void AppodealAds::AttachStartHooks() {
  for (Event* e : {&OnLoadedInterst, &OnInterstFailLoaded, &OnInterstFailShow})
    interstHooks_.push_back({e, e->Add([this](IAdsWrapper& a) { OnLoadInterstIni(a); })});
  for (Event* e : {&OnRewardedLoaded, &OnFailLoadedRewarded, &OnFailShowReward})
    rewardHooks_.push_back({e, e->Add([this](IAdsWrapper& a) { OnRewardedLoadedIni(a); })});
}

void AppodealAds::OnLoadInterstIni(IAdsWrapper&) {
  OrderActionController::FinishStep(OrderActionController::NameOrder::reqAppodInt);
  // Dropping all three keeps later loads from reporting again.
  for (auto& h : interstHooks_) h.event->Remove(h.id);
  interstHooks_.clear();
}

void AppodealAds::OnRewardedLoadedIni(IAdsWrapper&) {
  OrderActionController::FinishStep(OrderActionController::NameOrder::reqAppodReward);
  for (auto& h : rewardHooks_) h.event->Remove(h.id);
  rewardHooks_.clear();
}

}  // namespace Velmora::Ads
