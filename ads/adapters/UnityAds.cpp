/*
 * Runs Unity Ads by placement name, with _exist as the shared state: an empty value means loading,
 * true ready, false failed or used up. A full-screen request goes through StartLoad to the SDK,
 * and the listener brings the result back to OnLoaded or OnLoadFail; closing the ad starts the
 * next round. The banner reports through callbacks of its own. Ini must come first, because it
 * creates the listener that loads and shows are given.
 */
#include "ads/adapters/UnityAds.h"

#include <utility>

#include "ads/RepeatRequest.h"
#include "platform/log.h"
#include "platform/unityads.h"

using namespace engine;
using namespace UnityEngine::Advertisements;

namespace Velmora::Ads {

namespace {
// These differ from the keys GoogleAds uses because both adapters share one RepeatRequest: under a
// common key, a success in one network would stop the other's retry.
constexpr const char* kInterstKey = "UnityInterst";
constexpr const char* kRewardKey = "UnityReward";
}  // namespace

UnityAds::UnityAds(std::string gameID, std::string bannerName, std::string interstName,
                   std::string rewardName)
    : _gameID(std::move(gameID)),
      _bannerName(std::move(bannerName)),
      _interstName(std::move(interstName)),
      _rewardedName(std::move(rewardName)) {}

void UnityAds::Ini(bool /*NPAAgree*/) {
  // Attaches the handlers once; on a repeated Ini a second set would raise every event twice.
  if (!_untiyAdsBehavior) {
    auto* listener = UnityAdsBehaviour::Create();
    _untiyAdsBehavior = listener;
    // Weak: the listener lives on its persistent object, the adapter with the mediation.
    auto self = weak_from_this();
    // Wraps a step so that it runs only while the adapter exists; later reports are dropped. The
    // open argument list lets one helper serve reports with a string, a string and a state, or a
    // bool.
    auto with = [self](auto step) {
      return [self, step](auto&&... args) {
        if (auto a = self.lock()) step(*a, args...);
      };
    };
    listener->onClose.Add(with([](UnityAds& a, const std::string& p,
                                  UnityAdsBehaviour::CompletionState s) { a.OnClose(p, s); }));
    listener->onNotShow.Add(with([](UnityAds& a, const std::string& p) { a.OnShowFail(p); }));
    listener->OnAdsLoadFail.Add(with([](UnityAds& a, const std::string& p) { a.OnLoadFail(p); }));
    listener->OnAdsReady.Add(with([](UnityAds& a, const std::string& p) { a.OnLoaded(p); }));
    listener->OnShow.Add(with([](UnityAds& a, const std::string& p) { a.OnShowStart(p); }));
    listener->OnIniRes.Add(with([](UnityAds& a, bool ok) { a.OnIniRes(ok); }));
  }
  MetaData mode("privacy");
  mode.Set("mode", "app");
  Advertisement::SetMetaData(mode);
  MetaData consent("privacy");
  consent.Set("consent", "false");
  Advertisement::SetMetaData(consent);
  // The false turns the SDK's test mode off. No ad is requested here: the first loads wait for
  // OnIniRes.
  Advertisement::Initialize(_gameID, false, _untiyAdsBehavior.get());
}

bool UnityAds::IsIni() const {
  return Advertisement::isInitialized();
}

// A placement that is unknown, still loading or failed counts as not ready.
bool UnityAds::IsReady(const std::string& key) const {
  auto it = _exist.find(key);
  return it != _exist.end() && it->second == true;
}

void UnityAds::IsReadySet(const std::string& key, bool val) {
  _exist[key] = val;
}

// Only an entry that is present and empty is waiting. A placement never requested has no entry, so
// its first request goes through.
bool UnityAds::IsWait(const std::string& key) const {
  auto it = _exist.find(key);
  return it != _exist.end() && !it->second.has_value();
}

bool UnityAds::IsBannerExist(BannerPos) const {
  return Advertisement::Banner::isLoaded();
}

bool UnityAds::IsWaitBanner(BannerPos) const {
  return IsWait(_bannerName);
}

bool UnityAds::ShowInterst() {
  if (!IsReady(_interstName)) return false;
  // Readiness is not cleared here: it stays true while the ad is on screen, until OnClose or
  // OnShowFail sets it to false.
  Advertisement::Show(_interstName, _untiyAdsBehavior.get());
  return true;
}

bool UnityAds::ShowReward() {
  if (!IsReady(_rewardedName)) return false;
  Advertisement::Show(_rewardedName, _untiyAdsBehavior.get());
  return true;
}

bool UnityAds::ShowBanner(BannerPos pos) {
  if (!Advertisement::Banner::isLoaded()) {
    RequestBanner(pos);  // none yet: ask for one, for the next time
    return false;
  }
  Advertisement::Banner::SetPosition(pos == BannerPos::top ? BannerPosition::TOP_CENTER
                                                           : BannerPosition::BOTTOM_CENTER);
  Advertisement::Banner::Show(_bannerName);
  return true;
}

void UnityAds::HideBanner() {
  Advertisement::Banner::Hide(false);
}

void UnityAds::StartLoad(const std::string& placement) {
  // Marked before the call to Load, so a result that arrives during that call is not overwritten
  // by the loading state.
  _exist[placement] = std::nullopt;  // loading until its result comes in
  Advertisement::Load(placement, _untiyAdsBehavior.get());
}

void UnityAds::RequestInterst() {
  if (IsReady(_interstName) || IsWait(_interstName)) return;
  StartLoad(_interstName);
}

void UnityAds::RequestRewarded() {
  if (IsReady(_rewardedName) || IsWait(_rewardedName)) return;
  StartLoad(_rewardedName);
}

void UnityAds::RequestBanner(BannerPos) {
  // The position plays no part, since one banner serves them all; top merely fills the parameter
  // of IsWaitBanner.
  if (_bannerName.empty() || Advertisement::Banner::isLoaded() || IsWaitBanner(BannerPos::top))
    return;
  _exist[_bannerName] = std::nullopt;  // one banner load at a time
  BannerLoadOptions options;
  auto self = weak_from_this();
  options.loadCallback = [self] {
    if (auto a = self.lock()) {
      a->IsReadySet(a->_bannerName, true);
      a->Raise(a->OnLoadedBanner);
    }
  };
  // A failed banner books no timed retry. Setting false ends the wait, so the next ShowBanner can
  // ask again.
  options.errorCallback = [self](const std::string& message) {
    if (auto a = self.lock()) {
      a->IsReadySet(a->_bannerName, false);
      a->Raise(a->OnFailLoadedBanner);
    }
    Debug::Log("ADS! Unity banner not loaded " + message);
  };
  Advertisement::Banner::Load(_bannerName, std::move(options));
}

void UnityAds::OnIniRes(bool ok) {
  RaiseIni(ok);
  auto& retry = RepeatRequest::Instance();
  if (!_interstName.empty()) {
    // Registered before the request, because OnLoadFail calls Repeat with this key.
    retry.Add(kInterstKey, 60, 1.2f);
    RequestInterst();
  }
  if (!_rewardedName.empty()) {
    retry.Add(kRewardKey, 60, 1.2f);
    RequestRewarded();
  }
  RequestBanner(BannerPos::top);
}

void UnityAds::OnLoaded(const std::string& placement) {
  // Stored before the event goes out, so a handler that shows the ad straight away finds it ready.
  IsReadySet(placement, true);
  if (placement == _bannerName) {
    Raise(OnLoadedBanner);
  } else if (placement == _interstName) {
    RepeatRequest::Instance().Stop(kInterstKey);
    Raise(OnLoadedInterst);
  } else if (placement == _rewardedName) {
    RepeatRequest::Instance().Stop(kRewardKey);
    Raise(OnRewardedLoaded);
  }
}

void UnityAds::OnLoadFail(const std::string& placement) {
  // Ends the loading state before the retry is booked; with the value still empty, the retried
  // request would return at its IsWait check.
  IsReadySet(placement, false);
  auto self = weak_from_this();
  if (placement == _bannerName) {
    Raise(OnFailLoadedBanner);
  } else if (placement == _interstName) {
    Raise(OnInterstFailLoaded);
    RepeatRequest::Instance().Repeat(kInterstKey, true, [self] {
      if (auto a = self.lock()) a->RequestInterst();
    });
  } else if (placement == _rewardedName) {
    Raise(OnFailLoadedRewarded);
    RepeatRequest::Instance().Repeat(kRewardKey, true, [self] {
      if (auto a = self.lock()) a->RequestRewarded();
    });
  }
}

void UnityAds::OnShowStart(const std::string& placement) {
  if (placement == _interstName)
    Raise(OnInterstShow);
  else if (placement == _rewardedName)
    Raise(OnRewardShow);
}

void UnityAds::OnShowFail(const std::string& placement) {
  IsReadySet(placement, false);
  // Only the rewarded placement is told apart; any other name is reported as an interstitial
  // failure.
  if (placement == _rewardedName)
    Raise(OnFailShowReward);
  else
    Raise(OnInterstFailShow);
}

void UnityAds::OnClose(const std::string& placement, UnityAdsBehaviour::CompletionState state) {
  // The ad is used up. Were this left true, the request below would return at its IsReady check
  // and no further ad would load.
  IsReadySet(placement, false);
  if (placement == _rewardedName) {
    // The reward comes before the close event, so a close handler can already count on it. A
    // skipped video raises only OnRewardClose.
    if (state == UnityAdsBehaviour::CompletionState::COMPLETED) Raise(OnRewarded);
    Raise(OnRewardClose);
    RequestRewarded();
  } else {
    Raise(OnInterstClose);
    // An unknown placement still raises the close event, but starts no load.
    if (placement == _interstName) RequestInterst();
  }
}

}  // namespace Velmora::Ads
