// The Unity Ads SDK stand-in: serves platform/unityads.h from the simulated ad network. The
// network answers on its worker thread; the SDK hands every answer to the game thread before
// a listener hears it, as the real one does. A placement whose name speaks of a reward
// ("Rewarded_Android") plays as a rewarded video, any other as an interstitial.
#include "platform/unityads.h"

#include <cstdio>
#include <map>

#include "platform/engine.h"
#include "platform/jobs.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/scene.h"
#include "platform/sim/creatives.h"
#include "platform/sim/network.h"
#include "platform/time.h"

using namespace engine;
using sim::Network;

namespace UnityEngine::Advertisements {

namespace {
constexpr const char* kNetwork = "UnityAds";

// One run's state, touched on the game thread: callbacks given to Deliver change it in their
// game-thread half, and the worker half only passes answers on, so no lock is needed.
struct State {
  bool initialized = false;
  // True from a filled load until a show takes it. Two loads of one placement before a show still
  // give one show.
  std::map<std::string, bool> loaded;
  struct {
    bool loaded = false, visible = false, top = true;
    // Null until the first filled banner load, and again after a destroying Hide.
    Ref<GameObject> strip;
  } banner;
};
PerRun<State> g;

// From the worker, over to the game thread, to the listener if it still lives.
void Answer(std::weak_ptr<char> alive, std::function<void()> call) {
  // The token is tested when the job runs, not when it is posted, so a listener destroyed in
  // between is skipped. `call` holds a raw listener pointer and must not run without this test.
  MainThread::Post([alive = std::move(alive), call = std::move(call)] {
    if (!alive.expired()) call();
  });
}

// Brings the strip in line with the banner state; whatever changes that state calls this
// afterwards. Load and Show may come in either order, as the strip appears once both flags are
// set.
void ApplyBanner() {
  auto& b = g->banner;
  auto* strip = b.strip.get();
  if (!strip) return;
  sim::MoveBannerStrip(*strip, b.top);
  strip->SetActive(b.loaded && b.visible);
}

// The run's real time, for the log (a line carries no time of its own).
std::string Seconds() {
  char at[32];
  std::snprintf(at, sizeof at, "%.1f", Time::realtimeSinceStartup());
  return at;
}

// Leaving out the first letter matches both "Rewarded_Android" and "my_reward"; "REWARD" does not
// match.
bool IsRewarded(const std::string& placementId) {
  return placementId.find("eward") != std::string::npos;
}
}  // namespace

bool Advertisement::isInitialized() {
  return g->initialized;
}

void Advertisement::SetMetaData(const MetaData& metaData) {
  for (auto& [key, value] : metaData.values)
    Debug::Log(std::string("Unity Ads SDK: metadata ")
                   .append(metaData.category)
                   .append(".")
                   .append(key)
                   .append(" = ")
                   .append(value));
}

void Advertisement::Initialize(const std::string& gameId, bool testMode,
                               IUnityAdsInitializationListener* listener) {
  Debug::Log("Unity Ads SDK: initialise " + gameId + (testMode ? " (test mode)" : ""));
  if (!listener) return;
  // Taken now, while the listener is certainly alive; the answer comes after the latency, when it
  // may be gone.
  auto alive = listener->initializationLife.token();
  const bool ok = !gameId.empty();
  // The flag is set in the game-thread half, before the listener hears of it, so a Load made from
  // OnInitializationComplete finds the SDK ready. A later call with an empty id reports failure
  // but does not undo an earlier success.
  Network::Deliver(
      Network::Latency(kNetwork), [ok] { g->initialized = g->initialized || ok; },
      [alive, listener, ok] {
        Answer(alive, [listener, ok] {
          if (ok)
            listener->OnInitializationComplete();
          else
            listener->OnInitializationFailed(UnityAdsInitializationError::INVALID_ARGUMENT,
                                             "The game id is empty");
        });
      });
}

// The outcome is settled at the call and only its delivery waits: a load made before
// initialisation has finished fails, even if that finishes a moment later.
void Advertisement::Load(const std::string& placementId, IUnityAdsLoadListener* listener) {
  Debug::Log("Unity Ads SDK: load " + placementId);
  if (!listener) return;
  auto alive = listener->loadLife.token();
  const bool ready = g->initialized;
  // Before initialisation no draw is made, so such a load does not shift the network's later
  // random results.
  const bool fills = ready && Network::Fills(kNetwork);
  const auto settings = Network::Settings(kNetwork);
  const auto error = ready ? UnityAdsLoadError::NO_FILL : UnityAdsLoadError::INITIALIZE_FAILED;
  const std::string message = ready ? settings.errorMessage : "Unity Ads is not initialized";
  Network::Deliver(
      ready ? Network::Latency(kNetwork) : 0,
      [placementId, fills] {
        // A load without fill leaves the flag alone, so an ad from an earlier load can still be
        // shown.
        if (fills) g->loaded[placementId] = true;
      },
      [=] {
        Answer(alive, [=] {
          if (fills)
            listener->OnUnityAdsAdLoaded(placementId);
          else
            listener->OnUnityAdsFailedToLoad(placementId, error, message);
        });
      });
}

// Runs its checks in order and ends at the first that fails. A listener hears either one failure,
// or a start and, once the ad is closed, a completion.
void Advertisement::Show(const std::string& placementId, IUnityAdsShowListener* listener) {
  if (!listener) return;
  auto alive = listener->showLife.token();
  auto fail = [=](UnityAdsShowError error, std::string message) {
    // Even an immediate failure goes through the worker and a posted job, so it arrives the same
    // way as any other answer.
    Network::Deliver(0, nullptr, [=] {
      Answer(alive, [=] { listener->OnUnityAdsShowFailure(placementId, error, message); });
    });
  };
  if (!g->initialized) return fail(UnityAdsShowError::NOT_INITIALIZED, "Not initialized");
  // An unknown placement gets a false entry here and so counts as not ready.
  if (!g->loaded[placementId])
    return fail(UnityAdsShowError::NOT_READY, "Placement " + placementId + " is not ready");
  // Cleared before the failure draw and the attempt to show, so a show that fails at either also
  // uses up the ad and needs a new Load.
  g->loaded[placementId] = false;  // one show per load
  if (Network::ShowFails(kNetwork))
    return fail(UnityAdsShowError::VIDEO_PLAYER_ERROR, "The video failed to play (simulated)");
  sim::FullScreenAd ad{
      "Unity Ads",
      IsRewarded(placementId) ? sim::FullScreenAd::Rewarded : sim::FullScreenAd::Interstitial,
      nullptr, [=] {
        Debug::Log("Unity Ads SDK: " + placementId + " closed at " + Seconds() + " s");
        // The close control comes after a video's countdown: watched to the end.
        Network::Deliver(0, nullptr, [=] {
          Answer(alive, [=] {
            listener->OnUnityAdsShowComplete(placementId, UnityAdsShowCompletionState::COMPLETED);
          });
        });
      }};
  if (!sim::ShowFullScreen(std::move(ad)))
    return fail(UnityAdsShowError::ALREADY_SHOWING, "Another ad is being shown");
  Debug::Log("Unity Ads SDK: " + placementId + " shown at " + Seconds() + " s");
  // Queued only once the ad is accepted, so a refused show never reports a start.
  Network::Deliver(0, nullptr,
                   [=] { Answer(alive, [=] { listener->OnUnityAdsShowStart(placementId); }); });
}

bool Advertisement::Banner::isLoaded() {
  return g->banner.loaded;
}

void Advertisement::Banner::SetPosition(BannerPosition position) {
  // Kept even when there is no strip yet; the strip is then made at this position.
  g->banner.top = position == BannerPosition::TOP_CENTER;
  ApplyBanner();
}

void Advertisement::Banner::Load(const std::string& placementId, BannerLoadOptions options) {
  Debug::Log("Unity Ads SDK: banner load " + placementId);
  const bool fills = Network::Fills(kNetwork);
  const auto message = Network::Settings(kNetwork).errorMessage;
  // Shared because the options are moved into a callback that is copyable and passes from the
  // worker to a game-thread job; the copies use one set of callbacks.
  auto done = std::make_shared<BannerLoadOptions>(std::move(options));
  Network::Deliver(
      Network::Latency(kNetwork),
      [fills] {
        // Without fill, a banner loaded earlier stays as it is.
        if (!fills) return;
        auto& b = g->banner;
        b.loaded = true;
        // Made once and reused by later loads until a Hide destroys it.
        if (!b.strip) b.strip = &sim::MakeBannerStrip("UnityAds", 320, 50, b.top);
        ApplyBanner();
      },
      [fills, message, done] {
        MainThread::Post([fills, message, done] {
          if (fills && done->loadCallback) done->loadCallback();
          if (!fills && done->errorCallback) done->errorCallback(message);
        });
      });
}

void Advertisement::Banner::Show(const std::string&) {
  // Only records the wish; if nothing is loaded yet, the strip appears when a load fills.
  g->banner.visible = true;
  ApplyBanner();
}

void Advertisement::Banner::Hide(bool destroy) {
  auto& b = g->banner;
  b.visible = false;
  // A plain Hide keeps the banner loaded, so Show brings it back at once; after a destroying one a
  // new Load is needed.
  if (destroy) {
    b.loaded = false;
    if (auto* s = b.strip.get()) GameObject::Destroy(s);
    // Cleared at once so that ApplyBanner leaves the destroyed strip alone and the next load makes
    // a new one.
    b.strip = nullptr;
  }
  ApplyBanner();
}

}  // namespace UnityEngine::Advertisements
