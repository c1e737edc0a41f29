// The AdMob SDK stand-in: serves platform/admob.h from the simulated ad network.
#include "platform/admob.h"

#include <cstdio>
#include <mutex>

#include "platform/engine.h"
#include "platform/jobs.h"
#include "platform/log.h"
#include "platform/sim/creatives.h"
#include "platform/sim/network.h"
#include "platform/time.h"

using namespace engine;
using sim::Network;

namespace GoogleMobileAds::Api {

namespace {
constexpr const char* kNetwork = "AdMob";

std::mutex g_configMutex;
RequestConfiguration g_config;

AdError AlreadyShown() {
  return AdError(19, "The ad has already been shown.");
}
AdError AnotherShowing() {
  return AdError(3, "Another full-screen ad is being shown.");
}
AdError ShowFailed() {
  return AdError(0, "The ad failed to show (simulated).");
}

// One load of a full-screen kind: its ad object or the network's no-fill error, on the worker.
template <class Ad>
void LoadFullScreen(const char* kind, const std::string& adUnitId,
                    typename Ad::LoadCallback callback) {
  Debug::Log(std::string("AdMob SDK: ") + kind + " load " + adUnitId);
  // Chance is drawn when the load is asked for, not when the answer arrives. An empty id stops
  // before the draw and uses up no random number.
  const bool fills = !adUnitId.empty() && Network::Fills(kNetwork);
  const auto settings = Network::Settings(kNetwork);
  LoadAdError error = adUnitId.empty() ? LoadAdError(1, "Invalid ad unit id.")
                                       : LoadAdError(settings.errorCode, settings.errorMessage);
  Network::Deliver(Network::Latency(kNetwork), nullptr,
                   [fills, error, callback = std::move(callback)] {
                     if (!fills) return callback(nullptr, error);
                     // The ad gets its state before the caller sees it: without one, CanShowAd
                     // says no and Show returns without an event.
                     auto ad = std::make_shared<Ad>();
                     ad->state = std::make_shared<typename Ad::State>();
                     callback(ad, std::nullopt);
                   });
}

const char* KindName(sim::FullScreenAd::Kind kind) {
  return kind == sim::FullScreenAd::Rewarded ? "rewarded" : "interstitial";
}

// The run's real time, for the log (a line carries no time of its own).
std::string Seconds() {
  char at[32];
  std::snprintf(at, sizeof at, "%.1f", Time::realtimeSinceStartup());
  return at;
}

// Shows a full-screen ad object: its events (opened or failed, then closed) on the worker.
template <class Ad>
void ShowFullScreen(Ad& ad, sim::FullScreenAd::Kind kind, std::function<void()> onReward) {
  // Events hold the ad weakly: if the game lets go of it before an event runs, the event is
  // dropped. This needs the ad to be owned by a shared_ptr, as LoadFullScreen makes it.
  std::weak_ptr<Ad> weak = ad.weak_from_this();
  // Queued even at delay 0, so the failure handler runs later on the worker and not inside the
  // Show call.
  auto fail = [weak](AdError error) {
    Network::Deliver(0, nullptr, [weak, error] {
      if (auto a = weak.lock()) a->OnAdFullScreenContentFailed.Invoke(error);
    });
  };
  if (!ad.state || ad.state->destroyed) return;
  if (ad.state->shown) return fail(AlreadyShown());
  // A show that fails leaves the ad unshown: it may be tried again.
  if (Network::ShowFails(kNetwork)) return fail(ShowFailed());
  sim::FullScreenAd creative{
      "AdMob", kind, std::move(onReward), [weak, kind] {
        Debug::Log(std::string("AdMob SDK: ") + KindName(kind) + " closed at " + Seconds() + " s");
        Network::Deliver(0, nullptr, [weak] {
          if (auto a = weak.lock()) a->OnAdFullScreenContentClosed.Invoke();
        });
      }};
  // Refused while another creative is up, whichever ad object put it there; this must come before
  // the shown mark below.
  if (!sim::ShowFullScreen(std::move(creative))) return fail(AnotherShowing());
  ad.state->shown = true;
  Debug::Log(std::string("AdMob SDK: ") + KindName(kind) + " shown at " + Seconds() + " s");
  Network::Deliver(0, nullptr, [weak] {
    if (auto a = weak.lock()) a->OnAdFullScreenContentOpened.Invoke();
  });
}
}  // namespace

// Neither flag is ever set back, so one ad object shows at most once; another show needs a fresh
// Load.
struct InterstitialAd::State {
  bool shown = false, destroyed = false;
};
struct RewardedAd::State {
  bool shown = false, destroyed = false;
};

const AdSize AdSize::Banner{320, 50};

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  // Whole copies go in and out under the lock, so a reader on another thread sees one complete
  // configuration.
  std::lock_guard lock(g_configMutex);
  g_config = configuration;
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
  std::lock_guard lock(g_configMutex);
  return g_config;
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  Debug::Log("AdMob SDK: initialise");
  Network::Deliver(Network::Latency(kNetwork), nullptr, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete(InitializationStatus{});
  });
}

void MobileAdsEventExecutor::Initialize() {}

// SDK events arrive on the network's worker; this takes work from there to the game thread.
void MobileAdsEventExecutor::ExecuteInUpdate(std::function<void()> action) {
  MainThread::Post(std::move(action));
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  LoadFullScreen<InterstitialAd>("interstitial", adUnitId, std::move(callback));
}

// Knows only about this ad: with another creative on screen it can still say yes, and Show then
// raises error 3.
bool InterstitialAd::CanShowAd() const {
  return state && !state->shown && !state->destroyed;
}

void InterstitialAd::Show() {
  ShowFullScreen(*this, sim::FullScreenAd::Interstitial, nullptr);
}

// Only marks the ad. A creative already on screen stays up, and its closed event still comes while
// the ad object lives.
void InterstitialAd::Destroy() {
  if (state) state->destroyed = true;
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  LoadFullScreen<RewardedAd>("rewarded", adUnitId, std::move(callback));
}

bool RewardedAd::CanShowAd() const {
  return state && !state->shown && !state->destroyed;
}

void RewardedAd::Show(std::function<void(const Reward&)> onUserEarnedReward) {
  // Two hops: the creative calls the outer function on the game thread when the countdown ends,
  // and the inner one gives the reward on the worker. They hold the callback, not the ad, so the
  // reward arrives even if the ad object is gone.
  ShowFullScreen(*this, sim::FullScreenAd::Rewarded, [onUserEarnedReward] {
    Network::Deliver(0, nullptr, [onUserEarnedReward] {
      if (onUserEarnedReward) onUserEarnedReward(Reward{"coins", 10});
    });
  });
}

void RewardedAd::Destroy() {
  if (state) state->destroyed = true;
}

// ---------------------------------------------------------------- banners

struct BannerView::State {
  std::string unitId;
  AdSize size;
  bool top;
  bool loaded = false, visible = false, destroyed = false;
  Ref<GameObject> strip;

  void Apply() {
    // Loading and showing may come in either order: Show before the load ends leaves the strip
    // hidden, and the load's own Apply then brings it up.
    if (auto* s = strip.get()) s->SetActive(visible && loaded && !destroyed);
  }
};

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : state(std::make_shared<State>(State{adUnitId, size, position == AdPosition::Top})) {}

BannerView::~BannerView() {
  if (Engine::exists())
    if (auto* s = state->strip.get()) GameObject::Destroy(s);
}

void BannerView::LoadAd(const AdRequest&) {
  if (state->destroyed) return;
  Debug::Log(std::string("AdMob SDK: banner load ") + state->unitId +
             (state->top ? " (top)" : " (bottom)"));
  const bool fills = !state->unitId.empty() && Network::Fills(kNetwork);
  const auto settings = Network::Settings(kNetwork);
  LoadAdError error = state->unitId.empty()
                          ? LoadAdError(1, "Invalid ad unit id.")
                          : LoadAdError(settings.errorCode, settings.errorMessage);
  // The view is held weakly and the state strongly: the game part needs only the state, while an
  // event needs the view to be alive.
  std::weak_ptr<BannerView> weak = weak_from_this();
  auto st = state;
  Network::Deliver(
      Network::Latency(kNetwork),
      [st, fills] {
        // A failed reload leaves an earlier strip and its loaded mark as they were.
        if (st->destroyed || !fills) return;
        st->loaded = true;
        if (!st->strip)
          st->strip = &sim::MakeBannerStrip(st->top ? "AdMob" : "AdMob, bottom", st->size.Width,
                                            st->size.Height, st->top);
        st->Apply();
      },
      [weak, st, fills, error] {
        // Runs after the game part, so the strip is in place when OnBannerAdLoaded is raised.
        auto view = weak.lock();
        if (!view || st->destroyed) return;
        if (fills)
          view->OnBannerAdLoaded.Invoke();
        else
          view->OnBannerAdLoadFailed.Invoke(error);
      });
}

void BannerView::Show() {
  state->visible = true;
  state->Apply();
}

void BannerView::Hide() {
  state->visible = false;
  state->Apply();
}

void BannerView::Destroy() {
  // Set before anything else: a load still waiting sees it, makes no strip and raises no event.
  state->destroyed = true;
  if (auto* s = state->strip.get()) GameObject::Destroy(s);
}

}  // namespace GoogleMobileAds::Api
