// The Unity Ads adapter and its listener object over the SDK stand-in and the simulated
// network: start, readiness, shows, the banner, reloads and retries, and the listener's lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdsController.h"
#include "ads/FirstRunData.h"
#include "ads/RepeatRequest.h"
#include "ads/adapters/UnityAds.h"
#include "app/AdNetworks.h"
#include "platform/ad_network.h"
#include "platform/datetime.h"
#include "platform/headless/harness.h"
#include "platform/jobs.h"
#include "platform/prefs.h"
#include "platform/time.h"

using namespace engine;
using namespace Velmora::Ads;
using State = UnityAdsBehaviour::CompletionState;

namespace {

constexpr const char* kInterst = "Interstitial_Android";
constexpr const char* kReward = "Rewarded_Android";
constexpr const char* kBanner = "Banner_Android";

// The index of the first log line holding `text`, or -1.
long LineOf(const Harness& game, const std::string& text) {
  auto lines = game.logLines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
  // The result is signed so that a missing line gives -1, which sorts before any found position. A
  // comparison of two positions therefore proves nothing until the smaller one is also known to be
  // at least 0.
  return -1;
}

// Runs frames until the real-time clock has moved on by `seconds`. That clock is used because a
// full-screen ad sets the time scale to 0, and the tests still have to wait while one is up.
void Pass(Harness& game, double seconds, double dt = 0.25) {
  // The small slack absorbs rounding: 3.5 s in steps of 0.25 is 14 frames, and a sum that ends a
  // hair short of 3.5 must not cost a fifteenth.
  double end = Time::realtimeSinceStartup() + seconds - 1e-9;
  while (Time::realtimeSinceStartup() < end) game.frame(dt);
}

// Records the adapter's events by name, in the order they arrive, so a test can compare a whole
// sequence at once. `unity` is declared last, so the fixture lets go of it before `seen` and
// `game`, which the handlers use, are destroyed.
struct Unity : ::testing::Test {
  Harness game;
  std::vector<std::string> seen;
  // Latches: one handler run off the game thread keeps it true for the rest of the test, so a
  // single check at the end is enough.
  bool offThread = false;
  std::shared_ptr<UnityAds> unity;

  // Subscribes before calling Ini, so no event can be missed. An empty game id makes the SDK's
  // start fail.
  void Start(std::string gameId = "TEST-UNITY-GAME-ID") {
    game.start(nullptr);
    unity = std::make_shared<UnityAds>(gameId, kBanner, kInterst, kReward);
    auto on = [this](IAdsWrapper::Event& e, const char* name) {
      e.Add([this, name](IAdsWrapper&) {
        seen.push_back(name);
        offThread |= !MainThread::IsGameThread();
      });
    };
    // OnIni carries a result as well, so it can't go through `on`; its handler leaves `offThread`
    // alone.
    unity->OnIni.Add(
        [this](IAdsWrapper&, bool ok) { seen.push_back(ok ? "Ini(true)" : "Ini(false)"); });
    on(unity->OnLoadedInterst, "LoadedInterst");
    on(unity->OnInterstFailLoaded, "InterstFailLoaded");
    on(unity->OnRewardedLoaded, "RewardedLoaded");
    on(unity->OnLoadedBanner, "LoadedBanner");
    on(unity->OnFailLoadedBanner, "FailLoadedBanner");
    on(unity->OnInterstShow, "InterstShow");
    on(unity->OnInterstFailShow, "InterstFailShow");
    on(unity->OnInterstClose, "InterstClose");
    on(unity->OnRewardShow, "RewardShow");
    on(unity->OnFailShowReward, "FailShowReward");
    on(unity->OnRewardClose, "RewardClose");
    on(unity->OnRewarded, "Rewarded");
    unity->Ini(false);
  }
  // Looks the object up by name on each call, so a test sees null if the listener is gone instead
  // of holding a stale pointer across a scene change.
  UnityAdsBehaviour* Listener() {
    auto* go = game.find("unityBehavior");
    return go ? go->GetComponent<UnityAdsBehaviour>() : nullptr;
  }
  long Count(const std::string& name) const { return std::count(seen.begin(), seen.end(), name); }
  void Clear() { seen.clear(); }
};

}  // namespace

TEST_F(Unity, IniSendsPrivacyThenStartsThenLoadsBothPlacementsAndTheBanner) {
  Start();
  const long mode = LineOf(game, "Unity Ads SDK: metadata privacy.mode = app");
  const long consent = LineOf(game, "Unity Ads SDK: metadata privacy.consent = false");
  const long ini = LineOf(game, "Unity Ads SDK: initialise TEST-UNITY-GAME-ID");
  // The chain also proves that all three lines exist: `mode` is at least 0 and the other two must
  // be larger.
  EXPECT_TRUE(mode >= 0 && mode < consent && consent < ini);
  EXPECT_EQ(Logged(game, "(test mode)"), 0);
  EXPECT_TRUE(seen.empty());  // the start is reported later, by the SDK
  ASSERT_NE(Listener(), nullptr);
  EXPECT_FALSE(unity->IsIni());
  Pass(game, 3.5, Harness::kFrame);
  EXPECT_TRUE(unity->IsIni());
  // The start has to be reported before any load result, so it is the first entry.
  EXPECT_EQ(seen.front(), "Ini(true)");
  EXPECT_EQ(Logged(game, "!unityAds on Ini"), 1);
  EXPECT_EQ(Logged(game, std::string("!unityAdLoaded: ") + kInterst), 1);
  EXPECT_EQ(Logged(game, std::string("!unityAdLoaded: ") + kReward), 1);
  // The sum alone would accept two of one kind and none of another; the log lines above and the
  // readiness checks below rule that out.
  EXPECT_EQ(Count("LoadedInterst") + Count("RewardedLoaded") + Count("LoadedBanner"), 3);
  EXPECT_TRUE(unity->IsInterstExist() && unity->IsRewardedExist());
  // There is one banner placement for both positions, so readiness can't depend on the position
  // asked for.
  EXPECT_EQ(unity->IsBannerExist(BannerPos::top), unity->IsBannerExist(BannerPos::bottom));
  EXPECT_TRUE(unity->IsBannerExist(BannerPos::top));
  EXPECT_FALSE(unity->IsWaitInterst() || unity->IsWaitRewarded() ||
               unity->IsWaitBanner(BannerPos::top));
  EXPECT_FALSE(offThread);

  // The listener survives scene changes; a second Ini reuses it: the same one subscription,
  // but the metadata and the start go out again.
  SceneManager::Register(1, "Next", [] {});
  SceneManager::LoadScene(1);
  game.frame();
  ASSERT_NE(Listener(), nullptr);
  unity->Ini(true);
  Pass(game, 2);
  // The consent line reads false after Ini(true) as it did after Ini(false), so the count goes
  // from 1 to 2.
  EXPECT_EQ(Logged(game, "Unity Ads SDK: metadata privacy.consent = false"), 2);
  EXPECT_EQ(Logged(game, "Unity Ads SDK: initialise"), 2);
  // `seen` still holds the first start. A second subscription would report the second start twice
  // and make this 1 + 2 = 3.
  EXPECT_EQ(Count("Ini(true)"), 2);  // once per start, not twice for the second
  long listeners = 0;
  // Walks the objects because a lookup by name returns a single one and would hide a duplicate.
  game.engine().ForEachObject([&](GameObject& go) { listeners += go.name == "unityBehavior"; });
  EXPECT_EQ(listeners, 1);
}

TEST_F(Unity, AFailedStartStillRequestsBothAndTheFailuresAreRetried) {
  Start("");
  Pass(game, 2);
  EXPECT_EQ(Logged(game, "!unityAds on failed: The game id is empty"), 1);
  EXPECT_EQ(seen.front(), "Ini(false)");
  EXPECT_EQ(Logged(game, std::string("Unity Ads SDK: load ") + kInterst), 1);
  EXPECT_EQ(Logged(game, std::string("Unity Ads SDK: load ") + kReward), 1);
  // One failure for each full-screen placement. The fixture records no event for a failed rewarded
  // load, so this line stands for it.
  EXPECT_EQ(Logged(game, "!unityAds failed: Unity Ads is not initialized"), 2);
  EXPECT_EQ(Count("InterstFailLoaded"), 1);
  EXPECT_FALSE(unity->IsInterstExist());
  EXPECT_EQ(Logged(game, "ADS! Repeat UnityInterst time: 60"), 1);
  EXPECT_EQ(Logged(game, "ADS! Repeat UnityReward time: 60"), 1);
  // The first failures came within the first 2 s, so their 60 s wait ends within these 62 s. The
  // retry fails too, and the next wait grows from 60 to 72.
  Pass(game, 62);
  EXPECT_EQ(Logged(game, std::string("Unity Ads SDK: load ") + kInterst), 2);
  EXPECT_EQ(Logged(game, "ADS! Repeat UnityInterst time: 72"), 1);
}

TEST_F(Unity, AnInterstitialShowsOnceThenReloadsAfterItsClose) {
  Start();
  Pass(game, 3.5);
  Clear();
  ASSERT_TRUE(unity->ShowInterst());
  game.frame();
  EXPECT_EQ(seen, std::vector<std::string>{"InterstShow"});
  EXPECT_EQ(Logged(game, std::string("!unityAds ShowStart: ") + kInterst), 1);
  EXPECT_TRUE(AdNetwork::FullScreenShown());
  EXPECT_EQ(Time::timeScale(), 0);
  Pass(game, 0.8, Harness::kFrame);  // no tap counts in the ad's first moment
  ASSERT_NE(AdNetwork::CloseControl(), nullptr);
  game.tap(AdNetwork::CloseControl());
  game.frame();
  EXPECT_EQ(Logged(game, std::string("!unityAds ShowComplete: ") + kInterst), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"InterstShow", "InterstClose"}));
  // Right after the close: not ready, and a new load is on its way.
  EXPECT_FALSE(unity->IsInterstExist());
  EXPECT_FALSE(unity->ShowInterst());
  // One load from the start and one from the close; the refused show in between adds none.
  EXPECT_EQ(Logged(game, std::string("Unity Ads SDK: load ") + kInterst), 2);
  Pass(game, 1.6);
  EXPECT_TRUE(unity->IsInterstExist());
}

TEST_F(Unity, RewardedCompletedRewardsBeforeTheCloseSkippedOnlyCloses) {
  Start();
  Pass(game, 3.5);
  Clear();
  ASSERT_TRUE(unity->ShowReward());
  game.frame();
  Pass(game, 5.2, Harness::kFrame);
  ASSERT_NE(AdNetwork::CloseControl(), nullptr);
  game.tap(AdNetwork::CloseControl());
  game.frame();
  // The order matters: the reward has to arrive before the close.
  EXPECT_EQ(seen, (std::vector<std::string>{"RewardShow", "Rewarded", "RewardClose"}));
  EXPECT_FALSE(unity->IsRewardedExist());
  EXPECT_FALSE(offThread);

  // A skipped video, as the SDK reports it: only the close.
  Pass(game, 1.6);
  ASSERT_TRUE(unity->IsRewardedExist());
  Clear();
  // Calls the listener directly, with no show before it, which is why no RewardShow is expected
  // either.
  Listener()->OnUnityAdsShowComplete(kReward, State::SKIPPED);
  EXPECT_EQ(seen, std::vector<std::string>{"RewardClose"});
  EXPECT_FALSE(unity->IsRewardedExist());
}

TEST_F(Unity, ListenerLinesAndReportsOfOtherPlacements) {
  Start();
  Pass(game, 3.5);
  Clear();
  auto* l = Listener();
  l->OnUnityAdsAdLoaded("Other_Placement");
  // Readiness is kept for any placement id, while the load event is raised just for the adapter's
  // own placements.
  EXPECT_TRUE(unity->IsReady("Other_Placement"));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(Logged(game, "!unityAdLoaded: Other_Placement"), 1);
  l->OnUnityAdsShowClick(kInterst);
  EXPECT_EQ(Logged(game, std::string("!unityAds showClick: ") + kInterst), 1);
  EXPECT_TRUE(seen.empty());
  l->OnUnityAdsShowFailure(kReward, UnityEngine::Advertisements::UnityAdsShowError::NOT_READY,
                           "no video");
  // Unlike a load or a click, a failed show of an unknown placement does raise an event, the
  // interstitial's, as the list below expects.
  l->OnUnityAdsShowFailure("Other_Placement",
                           UnityEngine::Advertisements::UnityAdsShowError::NOT_READY, "gone");
  EXPECT_EQ(Logged(game, "!unityAds ShowFailure: no video"), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"FailShowReward", "InterstFailShow"}));
  EXPECT_FALSE(unity->IsRewardedExist());
  EXPECT_FALSE(unity->IsReady("Other_Placement"));
  // The load line comes after the subscribers have heard of it.
  long linesWhenHeard = -1;
  unity->OnLoadedInterst.Add([&](IAdsWrapper&) {
    linesWhenHeard = Logged(game, std::string("!unityAdLoaded: ") + kInterst);
  });
  l->OnUnityAdsAdLoaded(kInterst);
  // Clear() empties `seen` but not the log, so the load at the start already counts as 1; the new
  // line makes it 2 once the handlers have returned.
  EXPECT_EQ(linesWhenHeard, 1);
  EXPECT_EQ(Logged(game, std::string("!unityAdLoaded: ") + kInterst), 2);
  l->OnUnityAdsFailedToLoad(kInterst, UnityEngine::Advertisements::UnityAdsLoadError::NO_FILL,
                            "nothing to show");
  EXPECT_EQ(Logged(game, "!unityAds failed: nothing to show"), 1);
  EXPECT_FALSE(unity->IsInterstExist());
}

TEST_F(Unity, TheBannerIsRequestedWhenShowBannerFindsNone) {
  AdNetwork::SetFill(0);
  Start();
  Pass(game, 3.5);
  // Restored before ShowBanner, so that the load it starts can find an ad.
  AdNetwork::SetFill(std::nullopt);
  EXPECT_EQ(Count("FailLoadedBanner"), 1);
  EXPECT_EQ(Logged(game, "ADS! Unity banner not loaded No fill for this placement"), 1);
  // Returns false because nothing is loaded yet, but starts the second load as a side effect.
  EXPECT_FALSE(unity->ShowBanner(BannerPos::top));
  EXPECT_EQ(Logged(game, std::string("Unity Ads SDK: banner load ") + kBanner), 2);
  Pass(game, 1.6);
  EXPECT_EQ(Count("LoadedBanner"), 1);
  EXPECT_TRUE(unity->ShowBanner(BannerPos::bottom));
  game.frame();
  auto* strip = game.find("AdBanner(UnityAds)");
  ASSERT_TRUE(strip && strip->activeInHierarchy());
  EXPECT_NEAR(game.engine().ScreenRectOf(*strip).y, 980, 0.5);  // the bottom edge
  unity->HideBanner();
  game.frame();
  EXPECT_FALSE(strip->activeInHierarchy());
  EXPECT_TRUE(unity->IsBannerExist(BannerPos::top));  // hidden, not destroyed
}

// A placement loads once at a time: asking again while its load is out starts none, before the
// SDK has started as after, for the banner as for both full-screen placements.
TEST_F(Unity, OneLoadAtATimePerPlacement) {
  Start();
  // The SDK has not started yet: no frame has run since Ini. The first call finds no banner and
  // the others find its load pending, so one load is logged for three calls.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(unity->ShowBanner(BannerPos::top));
  EXPECT_TRUE(unity->IsWaitBanner(BannerPos::top));
  EXPECT_EQ(Logged(game, std::string("Unity Ads SDK: banner load ") + kBanner), 1);
  Pass(game, 3.5);
  EXPECT_EQ(Logged(game, std::string("Unity Ads SDK: banner load ") + kBanner), 1);
  EXPECT_EQ(Count("LoadedBanner"), 1);
  EXPECT_FALSE(unity->IsWaitBanner(BannerPos::top));

  for (const char* placement : {kInterst, kReward}) {
    SCOPED_TRACE(placement);
    Listener()->OnUnityAdsShowComplete(placement, State::COMPLETED);  // closed: loads anew
    // Taken after the close report, so the count already includes the reload it started; the two
    // requests below must leave it unchanged.
    const long loads = Logged(game, std::string("Unity Ads SDK: load ") + placement);
    // Compares pointers, not text, which works because the loop's values are these very constants.
    EXPECT_TRUE(placement == kInterst ? unity->IsWaitInterst() : unity->IsWaitRewarded());
    unity->RequestInterst();
    unity->RequestRewarded();
    EXPECT_EQ(Logged(game, std::string("Unity Ads SDK: load ") + placement), loads);
    Pass(game, 1.6);
    EXPECT_FALSE(placement == kInterst ? unity->IsWaitInterst() : unity->IsWaitRewarded());
  }
}

// The mediation with Unity Ads as its only network: started, loaded, and an interstitial from
// it once pacing allows.
TEST(UnityMediation, TheStoredOrderUnityAdsAloneServesTheInterstitial) {
  Harness game;
  OfferAdNetworks();  // the networks the game ships with, without the rest of the game
  // Stored before the game starts, so the mediation finds this order when it is set up.
  PlayerPrefs::SetString("OrderAds", R"({"list":["UnityAds"]})");
  FirstRunData::RunData();
  // The scene creates the tagged banner place first and leaves Init until after the load, so the
  // object exists by the time Init runs.
  SceneManager::Register(0, "Loader", [] {
    GameObject::Create("TopBannerPlace").tag = "banner";
    RuntimeHooks::AfterSceneLoad(AdsController::Init);
  });
  game.start(nullptr);
  // Has to follow RunData, which dates the first run by the unshifted clock.
  DateTime::Shift(2 * 86400);  // the first run was two days ago
  Pass(game, 5);
  // Would also hold if both lines were missing, at -1 each; the next check excludes that.
  EXPECT_GE(LineOf(game, "!unityAdLoaded: Interstitial_Android"), LineOf(game, "!unityAds on Ini"));
  EXPECT_GE(LineOf(game, "!unityAds on Ini"), 0);
  EXPECT_FALSE(AdsController::ShowInterst());  // the interval since start is not over
  // Brings the wait to about 61 s since the start, where the call at about 5 s was refused.
  Pass(game, 56);
  EXPECT_TRUE(AdsController::ShowInterst());
  // A count of 1 also shows that the refused call put nothing on screen.
  EXPECT_EQ(Logged(game, "Unity Ads SDK: Interstitial_Android shown"), 1);
  game.frame();
  EXPECT_TRUE(AdNetwork::FullScreenShown());
}
