// The AdMob adapter over its SDK stand-in and the simulated network: loads, retries, shows,
// banners and the creatives on screen, with the SDK's reports coming from its worker thread.
#include "platform/admob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ads/FirstRunData.h"
#include "ads/RepeatRequest.h"
#include "ads/adapters/GoogleAds.h"
#include "app/game.h"
#include "platform/ad_network.h"
#include "platform/audio.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/headless/harness.h"
#include "platform/jobs.h"
#include "platform/prefs.h"
#include "platform/sim/network.h"
#include "platform/time.h"
#include "platform/ui.h"

using namespace engine;
using namespace Velmora::Ads;
namespace Api = GoogleMobileAds::Api;

namespace {

constexpr const char* kBanner = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kInterst = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kReward = "ca-app-pub-3940256099942544/5224354917";

void Pass(Harness& game, double seconds, double dt = 0.25) {
  double end = Time::realtimeSinceStartup() + seconds - 1e-9;
  while (Time::realtimeSinceStartup() < end) game.frame(dt);
}

void WriteSettings(const Harness& game, const std::string& json) {
  std::ofstream(std::filesystem::path(game.dataDir()) / "ad-network.json") << json;
}

// --ad-fill for one test.
struct Fill {
  explicit Fill(int percent) { AdNetwork::SetFill(percent); }
  void Set(int percent) { AdNetwork::SetFill(percent); }
  ~Fill() { AdNetwork::SetFill(std::nullopt); }
};

// Every event of an adapter, in the order raised, and whether each came on the game thread.
struct Events {
  std::vector<std::string> seen;
  bool offThread = false;
  void Watch(IAdsWrapper& a) {
    auto on = [this](IAdsWrapper::Event& e, const char* name) {
      e.Add([this, name](IAdsWrapper&) {
        seen.push_back(name);
        offThread |= !MainThread::IsGameThread();
      });
    };
    a.OnIni.Add([this](IAdsWrapper&, bool ok) { seen.push_back(ok ? "Ini(true)" : "Ini(false)"); });
    on(a.OnLoadedInterst, "LoadedInterst");
    on(a.OnInterstFailLoaded, "InterstFailLoaded");
    on(a.OnRewardedLoaded, "RewardedLoaded");
    on(a.OnFailLoadedRewarded, "FailLoadedRewarded");
    on(a.OnLoadedBanner, "LoadedBanner");
    on(a.OnFailLoadedBanner, "FailLoadedBanner");
    on(a.OnInterstShow, "InterstShow");
    on(a.OnInterstFailShow, "InterstFailShow");
    on(a.OnInterstClose, "InterstClose");
    on(a.OnRewardShow, "RewardShow");
    on(a.OnFailShowReward, "FailShowReward");
    on(a.OnRewardClose, "RewardClose");
    on(a.OnRewarded, "Rewarded");
  }
  long Count(const std::string& name) const { return std::count(seen.begin(), seen.end(), name); }
};

struct AdMob : ::testing::Test {
  Harness game;
  Events events;
  std::shared_ptr<GoogleAds> admob;

  void Start(std::string banner = kBanner, std::string interst = kInterst,
             std::string reward = kReward) {
    game.start(nullptr);
    admob = std::make_shared<GoogleAds>(banner, interst, reward);
    events.Watch(*admob);
    admob->Ini(false);
  }
  GameObject* Strip(const char* name = "AdBanner(AdMob)") {
    auto* s = game.find(name);
    return s && s->activeInHierarchy() ? s : nullptr;
  }
};

}  // namespace

TEST_F(AdMob, IniStartsThreeLoadsChildDirectedAndReportsOnTheGameThread) {
  Start();
  EXPECT_EQ(events.seen, std::vector<std::string>{"Ini(true)"});  // before any load is back
  EXPECT_TRUE(admob->IsIni());
  EXPECT_EQ(Api::MobileAds::GetRequestConfiguration().tagForChildDirectedTreatment,
            Api::TagForChildDirectedTreatment::True);
  EXPECT_EQ(Logged(game, std::string("AdMob SDK: interstitial load ") + kInterst), 1);
  EXPECT_EQ(Logged(game, std::string("AdMob SDK: rewarded load ") + kReward), 1);
  EXPECT_EQ(Logged(game, std::string("AdMob SDK: banner load ") + kBanner + " (top)"), 1);
  EXPECT_TRUE(admob->IsWaitInterst());
  EXPECT_TRUE(admob->IsWaitRewarded());
  EXPECT_TRUE(admob->IsWaitBanner(BannerPos::top));
  EXPECT_FALSE(admob->IsWaitBanner(BannerPos::bottom));
  EXPECT_EQ(Logged(game, "Ad network: no ad-network.json"), 1);

  // Within the default latency (0.5–1.5 s) everything is in, each report posted over.
  Pass(game, 1.6, Harness::kFrame);
  EXPECT_EQ(events.Count("LoadedInterst"), 1);
  EXPECT_EQ(events.Count("RewardedLoaded"), 1);
  EXPECT_EQ(events.Count("LoadedBanner"), 1);
  EXPECT_FALSE(events.offThread);
  EXPECT_TRUE(admob->IsInterstExist() && admob->IsRewardedExist());
  EXPECT_TRUE(admob->IsBannerExist(BannerPos::top));
  EXPECT_FALSE(admob->IsWaitInterst() || admob->IsWaitRewarded());
  EXPECT_EQ(Strip(), nullptr);  // loaded hidden: only ShowBanner shows it

  // The SDK itself answers on its worker, not on the game thread.
  bool onWorker = false, onGame = true;
  Api::InterstitialAd::Load(kInterst, {}, [&](auto, auto) {
    onWorker = sim::Network::OnWorker();
    onGame = MainThread::IsGameThread();
  });
  Pass(game, 1.6);
  EXPECT_TRUE(onWorker);
  EXPECT_FALSE(onGame);
}

TEST_F(AdMob, AnEmptyUnitIdIsNeverRequested) {
  Start(kBanner, "", "");
  Pass(game, 2);
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial load"), 0);
  EXPECT_EQ(Logged(game, "AdMob SDK: rewarded load"), 0);
  EXPECT_FALSE(admob->ShowInterst());
  EXPECT_FALSE(admob->ShowReward());
  // No record for the kind: a failure of a later request is not retried.
  Fill none(0);
  admob->RequestInterst();
  Pass(game, 2);
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial load"), 1);
  EXPECT_EQ(Logged(game, "OnInterstadLoad err: Invalid ad unit id."), 1);
  EXPECT_FALSE(RepeatRequest::Instance().IsWork("Interst"));
}

// The interstitial's wait ends on the game thread as the first step of its result: a request
// made by game code between the SDK's answer and its handling starts no second load.
TEST_F(AdMob, NoSecondInterstitialLoadWhileOneIsInFlightOrReady) {
  struct Prober : Component {
    GoogleAds* ads = nullptr;
    bool gap = false;
    void Update() override {
      gap |= !ads->IsWaitInterst() && !ads->IsInterstExist();
      ads->RequestInterst();
    }
  };
  Start();
  // Persistent, made after the network's own object: its Update runs after the SDK's answer
  // came in and before the frame's posted jobs.
  auto& prober = GameObject::Create("Prober");
  GameObject::DontDestroyOnLoad(prober);
  auto& probe = prober.AddComponent<Prober>();
  probe.ads = admob.get();
  Pass(game, 3, Harness::kFrame);
  EXPECT_EQ(events.Count("LoadedInterst"), 1);
  EXPECT_FALSE(probe.gap);
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial load"), 1);
}

TEST_F(AdMob, AFailingInterstitialIsLoggedAndRetriedAtGrowingDelays) {
  WriteSettings(game,
                R"({"AdMob": {"fill": 0, "error": {"code": 3, "message": "No ad to show."}}})");
  Start();
  Pass(game, 2);
  EXPECT_EQ(Logged(game, "OnInterstadLoad err: No ad to show."), 1);
  EXPECT_EQ(Logged(game, "No ad to show."), 2);  // the rewarded line is the bare message
  EXPECT_EQ(events.Count("InterstFailLoaded"), 1);
  EXPECT_EQ(events.Count("FailLoadedRewarded"), 1);
  EXPECT_EQ(events.Count("FailLoadedBanner"), 1);
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 60"), 1);
  EXPECT_FALSE(admob->IsWaitInterst());
  Pass(game, 58);
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial load"), 1);
  Pass(game, 3);
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial load"), 2);
  Pass(game, 2);
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 72"), 1);
  Pass(game, 72);
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial load"), 3);
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 86.4"), 1);
}

// A load that succeeds ends the retry: the next failure waits 60 s again, not the grown delay.
TEST_F(AdMob, ALoadedInterstitialEndsItsRetrySoTheNextFailureStartsOverAt60Seconds) {
  Fill fill(0);
  Start();
  Pass(game, 2);
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 60"), 1);
  fill.Set(100);
  Pass(game, 62);  // the retry, 60 s after the failure, loads
  ASSERT_TRUE(admob->IsInterstExist());
  fill.Set(0);
  ASSERT_TRUE(admob->ShowInterst());
  game.frame();
  Pass(game, 0.8, Harness::kFrame);  // no tap counts in the ad's first moment
  ASSERT_NE(AdNetwork::CloseControl(), nullptr);
  game.tap(AdNetwork::CloseControl());
  game.frame();
  Pass(game, 2);  // the load after the close fails
  EXPECT_EQ(events.Count("InterstFailLoaded"), 2);
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 60"), 2);
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 72"), 0);
}

TEST_F(AdMob, AShownInterstitialTakesTheScreenUntilItsCloseControlThenReloads) {
  Start();
  bool clicked = false;
  auto& under = GameObject::Create("Under");
  under.SetSize({1920, 1080});
  under.AddComponent<Image>();
  under.AddComponent<Button>().onClick.Add([&] { clicked = true; });
  auto& music = under.AddComponent<AudioSource>();
  Pass(game, 1.6);
  ASSERT_TRUE(admob->IsInterstExist());

  ASSERT_TRUE(admob->ShowInterst());
  EXPECT_FALSE(admob->IsInterstExist());  // an ad shows once
  EXPECT_FALSE(admob->ShowInterst());
  EXPECT_TRUE(AdNetwork::FullScreenShown());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(AudioListener::pause());
  game.frame();
  EXPECT_EQ(events.Count("InterstShow"), 1);
  EXPECT_EQ(AdNetwork::CloseControl(), nullptr) << "a tap in the ad's first moment";
  Pass(game, 0.8, Harness::kFrame);
  GameObject* close = AdNetwork::CloseControl();
  ASSERT_NE(close, nullptr);
  ASSERT_NE(game.find("AdCreative"), nullptr);
  EXPECT_NE(game.find("AdCreative")->Find("Card/Title"), nullptr);
  game.tapAt({300, 700});  // the game under the ad hears nothing
  game.frame();
  EXPECT_FALSE(clicked);
  (void)music;

  // What a subscriber to the close finds: the next load not yet started.
  long loadsAtClose = -1;
  bool waitingAtClose = true;
  admob->OnInterstClose.Add([&](IAdsWrapper&) {
    loadsAtClose = Logged(game, "AdMob SDK: interstitial load");
    waitingAtClose = admob->IsWaitInterst();
  });
  game.tap(close);
  game.frame();
  EXPECT_FALSE(AdNetwork::FullScreenShown());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(AudioListener::pause());
  EXPECT_EQ(events.Count("InterstClose"), 1);
  // The close comes first, then the next load.
  EXPECT_EQ(loadsAtClose, 1);
  EXPECT_FALSE(waitingAtClose);
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial load"), 2);
  Pass(game, 1.6);
  EXPECT_EQ(events.Count("LoadedInterst"), 2);
  game.tapAt({300, 700});
  game.frame();
  EXPECT_TRUE(clicked);
}

TEST_F(AdMob, AFailedShowReportsAndLeavesTheAdToTryAgain) {
  WriteSettings(game, R"({"AdMob": {"showFail": 100}})");
  Start();
  Pass(game, 1.6);
  ASSERT_TRUE(admob->ShowInterst());
  game.frame();
  EXPECT_EQ(events.Count("InterstFailShow"), 1);
  EXPECT_EQ(events.Count("InterstClose"), 0);
  EXPECT_FALSE(AdNetwork::FullScreenShown());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(admob->IsInterstExist());
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial load"), 1);  // no reload
}

TEST_F(AdMob, RewardedVideoCountsDownThenRewardsThenCloses) {
  Start();
  Pass(game, 1.6);
  ASSERT_TRUE(admob->ShowReward());
  game.frame();
  EXPECT_EQ(events.Count("RewardShow"), 1);
  EXPECT_EQ(AdNetwork::CloseControl(), nullptr);  // watched before it can be closed
  GameObject* creative = game.find("AdCreative");
  ASSERT_TRUE(creative && creative->Find("Card/Countdown")) << "no countdown on the video";
  auto* countdown = creative->Find("Card/Countdown")->GetComponent<Text>();
  Pass(game, 2, Harness::kFrame);
  EXPECT_EQ(countdown->text, "Reward in 3 s");
  Pass(game, 3.1, Harness::kFrame);
  EXPECT_EQ(events.Count("Rewarded"), 1);
  ASSERT_NE(AdNetwork::CloseControl(), nullptr);
  game.tap(AdNetwork::CloseControl());
  game.frame();
  const std::vector<std::string> order{"RewardShow", "Rewarded", "RewardClose"};
  std::vector<std::string> shown;
  for (auto& e : events.seen)
    if (e == "RewardShow" || e == "Rewarded" || e == "RewardClose") shown.push_back(e);
  EXPECT_EQ(shown, order);
  EXPECT_EQ(Logged(game, "AdMob SDK: rewarded load"), 2);
  EXPECT_FALSE(events.offThread);
}

TEST_F(AdMob, BannersPerPositionShownOnlyWhenLoaded) {
  Start();
  EXPECT_FALSE(admob->ShowBanner(BannerPos::bottom));  // none yet: its first load starts
  EXPECT_TRUE(admob->IsWaitBanner(BannerPos::bottom));
  EXPECT_EQ(Logged(game, "(bottom)"), 1);
  Pass(game, 1.6);
  EXPECT_EQ(events.Count("LoadedBanner"), 2);
  EXPECT_TRUE(admob->ShowBanner(BannerPos::bottom));
  EXPECT_TRUE(admob->ShowBanner(BannerPos::top));
  EXPECT_FALSE(admob->IsBannerShow());
  game.frame();
  GameObject* top = Strip();
  GameObject* bottom = Strip("AdBanner(AdMob, bottom)");
  ASSERT_TRUE(top && bottom);
  // 320 × 50 dp at the top edge, centred: 640 × 100 of the 1920 × 1080 reference screen.
  Rect r = game.engine().ScreenRectOf(*top);
  EXPECT_NEAR(r.x, 640, 0.5);
  EXPECT_NEAR(r.y, 0, 0.5);
  EXPECT_NEAR(r.w, 640, 0.5);
  EXPECT_NEAR(r.h, 100, 0.5);
  EXPECT_NEAR(game.engine().ScreenRectOf(*bottom).y, 980, 0.5);

  admob->HideBanner();
  game.frame();
  EXPECT_FALSE(Strip() || Strip("AdBanner(AdMob, bottom)"));
  admob->ShowBanner(BannerPos::top);
  game.frame();
  EXPECT_TRUE(Strip());
  EXPECT_FALSE(Strip("AdBanner(AdMob, bottom)"));
}

// Both positions fail: one retry under the shared key. The retried view goes into its entry
// (the failed one leaves), so the banner that loads at last is the one shown.
TEST_F(AdMob, FailedBannersShareOneRetryAndTheRetriedViewIsTheOneShown) {
  WriteSettings(game, R"({"AdMob": {"latency": [1, 1]}})");  // the top fails first
  Fill fill(0);
  Start();
  admob->ShowBanner(BannerPos::bottom);
  Pass(game, 2);
  EXPECT_EQ(events.Count("FailLoadedBanner"), 2);
  EXPECT_EQ(Logged(game, "ADS! Repeat Banner time: 60"), 1);
  EXPECT_FALSE(admob->ShowBanner(BannerPos::top));
  fill.Set(100);
  Pass(game, 62);
  EXPECT_EQ(Logged(game, "(top)"), 2);
  EXPECT_EQ(events.Count("LoadedBanner"), 1);
  EXPECT_EQ(Logged(game, "ADS! Stop Banner"), 1);
  EXPECT_TRUE(admob->ShowBanner(BannerPos::top));
  game.frame();
  EXPECT_NE(Strip(), nullptr);
  long strips = 0;
  game.engine().ForEachObject([&](GameObject& go) { strips += go.name == "AdBanner(AdMob)"; });
  EXPECT_EQ(strips, 1);
  EXPECT_FALSE(admob->ShowBanner(BannerPos::bottom));  // failed, its retry not due yet
}

TEST(AdNetworkSettings, DamagedOrOddFilesFallBackToDefaults) {
  struct Case {
    const char* file;
    const char* logged;
    int fill;
    double latencyMax;
  } cases[] = {
      {"{not json", "is damaged (not a JSON object)", 100, 1.5},
      {"[1, 2]", "is damaged (not a JSON object)", 100, 1.5},
      {R"({"AdMob": {"fill": 140, "latency": [2, 1]}})", "AdMob.fill makes no sense", 100, 1.5},
      {R"({"AdMob": {"fill": 40, "latency": [0.1, 0.2]}})", "settings from", 40, 0.2},
      {R"({"AdMob": "full"})", "AdMob.(entry) makes no sense", 100, 1.5},
  };
  for (auto& c : cases) {
    Harness game;
    WriteSettings(game, c.file);
    auto s = sim::Network::Settings("AdMob");
    EXPECT_EQ(s.fill, c.fill) << c.file;
    EXPECT_EQ(s.latencyMax, c.latencyMax) << c.file;
    EXPECT_EQ(Logged(game, c.logged), 1) << c.file;
    EXPECT_EQ(sim::Network::Settings("UnityAds").fill, 100) << c.file;
  }
}

// The game as shipped, played by the bot: an interstitial comes when a board opens after the
// interval, the grown-up's finger closes it, and play goes on under a running clock again.
TEST(AdMobInTheGame, AutoplayClosesTheInterstitialAndPlayGoesOn) {
  Harness game;
  PlayerPrefs::SetString("firstRunData",
                         FirstRunData::Format(DateTime::UtcNow() - std::chrono::hours(48)));
  game.start([] {
    Flags flags;
    flags.autoplay = true;
    RegisterGame(flags);
  });
  ASSERT_TRUE(
      game.runUntil([&] { return Logged(game, "AdMob SDK: interstitial shown") > 0; }, 200));
  EXPECT_TRUE(AdNetwork::FullScreenShown());
  EXPECT_EQ(Time::timeScale(), 0);
  const auto boards = [&] {
    auto e = game.analyticsEvents();
    return std::count(e.begin(), e.end(), "LoadScene:Game");
  };
  const long before = boards();
  ASSERT_TRUE(game.runUntil([] { return !AdNetwork::FullScreenShown(); }, 10));
  EXPECT_EQ(Logged(game, "AdMob SDK: interstitial closed"), 1);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(game.runUntil([&] { return boards() > before; }, 60));
}
