// The ad mediation core: the retry scheduler, pacing, vetoes, banners, rewarded videos, the
// network order and the first-run instant, driven frame by frame with scripted networks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/AdsController.h"
#include "ads/FirstRunData.h"
#include "ads/OrderAds.h"
#include "ads/RepeatRequest.h"
#include "platform/datetime.h"
#include "platform/headless/harness.h"
#include "platform/jobs.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "tests/fake_ads.h"
#include "tests/scratch_dir.h"

using namespace engine;
using namespace Velmora::Ads;

namespace {

// A scene with a banner place whose first load starts the mediation, as the loader does.
void AdsScene() {
  SceneManager::Register(0, "Loader", [] {
    GameObject::Create("TopBannerPlace").tag = "banner";
    RuntimeHooks::AfterSceneLoad(AdsController::Init);
  });
}

// A scene for the scheduler alone: no mediation, so no network adapter arms keys of its own.
void SchedulerScene() {
  SceneManager::Register(0, "Loader", [] {});
}

// Real seconds pass in quarter-second frames (the mediation measures real time).
void Pass(Harness& game, double seconds) {
  double end = Time::realtimeSinceStartup() + seconds - 1e-9;
  while (Time::realtimeSinceStartup() < end) game.frame(0.25);
}

}  // namespace

// ---------------------------------------------------------------- the retry scheduler

TEST(RepeatRequest, FailingLoadRetriesAtGrowingDelaysUntilStopped) {
  Harness game;
  SchedulerScene();
  game.start(nullptr);
  std::vector<double> at;
  std::function<void()> load = [&] {
    at.push_back(Time::realtimeSinceStartup());
    if (at.size() < 3) RepeatRequest::Instance().Repeat("Interst", true, load);  // fails again
  };
  RepeatRequest::Instance().Add("Interst", 60, 1.2f);
  RepeatRequest::Instance().Add("Interst", 30, 2);  // the first numbers stay
  const double t0 = Time::realtimeSinceStartup();
  RepeatRequest::Instance().Repeat("Interst", true, load);
  Pass(game, 10);
  RepeatRequest::Instance().Repeat("Interst", true, [] { FAIL() << "an armed key was re-armed"; });
  Pass(game, 240);
  ASSERT_EQ(at.size(), 3u);
  const double expected[] = {60, 60 + 72, 60 + 72 + 86.4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(at[i] - t0, expected[i] - 1e-3) << i;
    EXPECT_LE(at[i] - t0, expected[i] + 1.5) << i;  // the next poll, a second at most
  }
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 60"), 1);
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 72"), 1);
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 86.4"), 1);
  EXPECT_EQ(Logged(game, "ADS! Repeat STOP"), 1);
  EXPECT_FALSE(RepeatRequest::Instance().IsWork("Interst"));

  // Stopped, the key starts over at its first delay.
  RepeatRequest::Instance().Stop("Interst");
  EXPECT_EQ(Logged(game, "ADS! Stop Interst"), 1);
  RepeatRequest::Instance().Repeat("Interst", true, [] {});
  EXPECT_EQ(Logged(game, "ADS! Repeat Interst time: 60"), 2);
}

TEST(RepeatRequest, StopCancelsAndKeysFireAtTheirOwnDeadlines) {
  Harness game;
  SchedulerScene();
  game.start(nullptr);
  auto& rr = RepeatRequest::Instance();
  rr.Add("Banner", 5, 1);
  rr.Add("Reward", 10, 1);
  rr.Add("Interst", 3, 1);
  int banner = 0, reward = 0, interst = 0;
  rr.Repeat("Banner", true, [&] { ++banner; });
  Pass(game, 2);
  rr.Repeat("Reward", false, [&] { ++reward; });
  rr.Repeat("Interst", true, [&] { ++interst; });
  rr.Stop("Interst");
  EXPECT_TRUE(rr.IsWork("Banner"));
  EXPECT_FALSE(rr.IsWork("Interst"));
  EXPECT_FALSE(rr.IsWork("Nothing"));
  rr.Repeat("Nothing", true, [] { FAIL(); });  // never added: nothing
  Pass(game, 5);
  EXPECT_EQ(banner, 1);
  EXPECT_EQ(reward, 0);
  EXPECT_EQ(Logged(game, "ADS! Repeat STOP"), 0);  // Reward still armed
  Pass(game, 7);
  EXPECT_EQ(reward, 1);
  EXPECT_EQ(interst, 0);
  EXPECT_EQ(Logged(game, "ADS! Repeat STOP"), 1);
}

TEST(RepeatRequest, FrozenGameTimeHoldsRetriesAndAClockSetBackDoesNot) {
  Harness game;
  SchedulerScene();
  game.start(nullptr);
  auto& rr = RepeatRequest::Instance();
  rr.Add("Interst", 5, 1);
  int fired = 0;
  rr.Repeat("Interst", true, [&] { ++fired; });
  DateTime::Shift(-3 * 3600);  // the device's clock goes back three hours
  Time::SetTimeScale(0);       // a house interstitial is open
  Pass(game, 20);
  EXPECT_EQ(fired, 0);
  Time::SetTimeScale(1);
  Pass(game, 1.5);
  EXPECT_EQ(fired, 1);
}

TEST(RepeatRequest, ACallbackMayStopItsOwnKeyAndSurvivesItsScheduler) {
  Harness game;
  SchedulerScene();
  game.start(nullptr);
  RepeatRequest::Instance().Add("Interst", 2, 1);
  int fired = 0;
  std::string seen = "a long enough text to live on the heap, not in the string itself";
  RepeatRequest::Instance().Repeat("Interst", true, [&, seen] {
    RepeatRequest::Instance().Stop("Interst");  // empties the stored callback: not this copy
    fired += seen.size() > 10;
  });
  // The scheduler's object goes; a new one still knows the armed key.
  GameObject::Destroy(&RepeatRequest::Instance().gameObject());
  game.frame();
  EXPECT_TRUE(RepeatRequest::Instance().IsWork("Interst"));
  Pass(game, 4);
  EXPECT_EQ(fired, 1);
  EXPECT_NE(game.find("RepeatRequest(AtCode)"), nullptr);
}

// ---------------------------------------------------------------- the mediation

struct Mediation : ::testing::Test {
  Harness game;
  std::shared_ptr<FakeAds> admob, unity, our;
  void Start() {
    AdsScene();
    game.start(nullptr);
  }
  void ServeAll() {
    admob = FakeAds::Serve(Ads::AdMob);
    unity = FakeAds::Serve(Ads::UnityAds);
    our = FakeAds::Serve(Ads::Our);
  }
};

TEST_F(Mediation, StartsTheConfiguredOrderOnceWithIniFalseAndStoresTheFirstRun) {
  ServeAll();
  Start();
  for (auto* f : {admob.get(), unity.get(), our.get()})
    EXPECT_EQ(f->calls, std::vector<std::string>{"Ini(false)"});
  EXPECT_EQ(Logged(game, "ADS! Default network order: AdMob, UnityAds, Our"), 1);
  EXPECT_EQ(Logged(game, "ADS! Start, network order: AdMob, UnityAds, Our"), 1);
  const auto stored = PlayerPrefs::GetString("firstRunData");
  ASSERT_TRUE(FirstRunData::Parse(stored)) << stored;
  EXPECT_EQ(stored, FirstRunData::Format(DateTime::UtcNow()));
  EXPECT_TRUE(FirstRunData::IsFirstSession());
}

TEST_F(Mediation, PacingHoldsTheFirstRunPeriodThenDoublesInsideTheDay) {
  ServeAll();
  unity->interst = true;
  Start();
  // Fresh install: nothing for delayAdsFirst (300 s) after the first run.
  Pass(game, 200);
  EXPECT_FALSE(AdsController::ShowInterst());
  AdsController::ShowBanner();
  EXPECT_EQ(unity->Count("ShowInterst") + admob->Count("ShowBanner(top)"), 0);
  Pass(game, 101);
  // Inside the first day the interval is doubled: 120 s since the last attempt.
  EXPECT_TRUE(AdsController::ShowInterst());
  EXPECT_EQ(admob->Count("HideBanner"), 1);   // the banner goes first
  EXPECT_EQ(admob->Count("ShowInterst"), 1);  // asked first, had none
  EXPECT_EQ(unity->Count("ShowInterst"), 1);
  EXPECT_EQ(our->Count("ShowInterst"), 0);  // the search ended at UnityAds
  Pass(game, 119);
  EXPECT_FALSE(AdsController::ShowInterst());
  Pass(game, 1.5);
  EXPECT_TRUE(AdsController::ShowInterst());
  // Two days on, the configured 60 s.
  DateTime::Shift(2 * 86400);
  Pass(game, 59);
  EXPECT_FALSE(AdsController::ShowInterst());
  Pass(game, 1.5);
  EXPECT_TRUE(AdsController::ShowInterst());
  // An interval below one second switches interstitials and banners off.
  AdsController::setDelayBetweenInterestitial(0);
  Pass(game, 61);
  admob->banner = true;
  EXPECT_FALSE(AdsController::ShowInterst());
  AdsController::ShowBanner();
  EXPECT_EQ(admob->Count("ShowBanner(top)"), 0);
}

TEST_F(Mediation, AFailedAttemptRestartsTheIntervalAndVetoesHoldEverything) {
  ServeAll();
  FirstRunData::RunData();  // the first run was two days ago
  Start();
  DateTime::Shift(2 * 86400);
  Pass(game, 61);
  EXPECT_FALSE(AdsController::ShowInterst());  // no network has one
  EXPECT_EQ(our->Count("ShowInterst"), 1);
  our->interst = true;
  Pass(game, 30);
  EXPECT_FALSE(AdsController::ShowInterst());  // the failed attempt started the interval
  EXPECT_EQ(our->Count("ShowInterst"), 1);
  Pass(game, 31);
  bool parentLooking = true;
  auto veto = AdsController::AddCheckShowAds([&] { return !parentLooking; });
  EXPECT_FALSE(AdsController::ShowInterst());
  admob->banner = true;
  AdsController::ShowBanner();
  EXPECT_EQ(our->Count("ShowInterst") + admob->Count("ShowBanner(top)"), 1);  // not asked
  AdsController::DelCheckShowAds(veto);
  EXPECT_TRUE(AdsController::ShowInterst());
  AdsController::ShowBanner();
  EXPECT_EQ(admob->Count("ShowBanner(top)"), 1);
  EXPECT_EQ(unity->Count("ShowBanner(top)"), 0);
}

TEST_F(Mediation, BannerPathAndItsEvents) {
  ServeAll();
  Start();
  DateTime::Shift(2 * 86400);
  int loaded = 0, opened = 0;
  AdsController::OnLoadBanner->Add([&] { ++loaded; });
  AdsController::OnShowInterstitial->Add([&] { ++opened; });
  EXPECT_FALSE(AdsController::IsExistBanner(Ads::AdMob, BannerPos::top));
  unity->banner = true;
  unity->Fire(unity->OnLoadedBanner);
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(AdsController::IsExistBanner(Ads::AdMob, BannerPos::top));
  EXPECT_TRUE(AdsController::IsExistBanner(Ads::UnityAds, BannerPos::top));
  EXPECT_FALSE(AdsController::IsExistBanner(Ads::Appodeal, BannerPos::top));
  AdsController::ShowBanner();
  EXPECT_EQ(admob->Count("ShowBanner(top)"), 1);
  EXPECT_TRUE(unity->bannerShown);
  EXPECT_EQ(our->Count("ShowBanner(top)"), 0);
  AdsController::HideBanner();
  for (auto* f : {admob.get(), unity.get(), our.get()}) EXPECT_EQ(f->Count("HideBanner"), 1);
  // An interstitial's close brings the banner back.
  our->Fire(our->OnInterstShow);
  EXPECT_EQ(opened, 1);
  our->Fire(our->OnInterstClose);
  EXPECT_TRUE(unity->bannerShown);
  // Without a banner place in the scene nothing is asked.
  GameObject::Destroy(game.find("TopBannerPlace"));
  game.frame();
  AdsController::ShowBanner();
  EXPECT_EQ(unity->Count("ShowBanner(top)"), 2);
}

TEST_F(Mediation, RewardedPath) {
  ServeAll();
  Start();
  std::vector<std::string> answers;
  auto answer = [&](const char* who) {
    return [&, who](bool r) { answers.push_back(std::string(who) + (r ? ":true" : ":false")); };
  };
  EXPECT_FALSE(AdsController::IsRewardExist());
  int rewardLoaded = 0;
  AdsController::OnRewardLoaded->Add([&] { ++rewardLoaded; });
  unity->reward = true;
  unity->Fire(unity->OnRewardedLoaded);
  EXPECT_EQ(rewardLoaded, 1);
  EXPECT_TRUE(AdsController::IsRewardExist());

  // Earned: true once; the close after it answers nothing and shows the banner again.
  AdsController::ShowReward(answer("a"));
  EXPECT_EQ(admob->Count("ShowReward"), 1);
  EXPECT_EQ(unity->Count("ShowReward"), 1);
  EXPECT_EQ(our->Count("ShowReward"), 0);
  unity->Fire(unity->OnRewardShow);
  unity->Fire(unity->OnRewarded);
  unity->Fire(unity->OnRewardClose);
  EXPECT_EQ(answers, std::vector<std::string>{"a:true"});

  // Two requests before any answer: only the second is answered, false on a plain close,
  // and only after the close has brought the banner back.
  DateTime::Shift(2 * 86400);
  admob->banner = true;
  AdsController::ShowReward(answer("b"));
  AdsController::ShowReward([&](bool r) {
    EXPECT_TRUE(admob->bannerShown);
    answer("c")(r);
  });
  unity->Fire(unity->OnRewardClose);
  EXPECT_EQ(answers, (std::vector<std::string>{"a:true", "c:false"}));

  // A request made from inside the answer stays pending.
  AdsController::ShowReward([&](bool) { AdsController::ShowReward(answer("e")); });
  unity->Fire(unity->OnRewardClose);
  unity->Fire(unity->OnRewardClose);
  EXPECT_EQ(answers, (std::vector<std::string>{"a:true", "c:false", "e:false"}));
}

TEST_F(Mediation, OrderChangeIsStoredAndDropsNetworksAtOnce) {
  ServeAll();
  Start();
  DateTime::Shift(2 * 86400);
  // The same networks in another order: waits for the next start.
  AdsController::SetAdsOrder({"Our", "UnityAds", "AdMob"});
  EXPECT_EQ(unity->Count("HideBanner") + admob->Count("HideBanner") + our->Count("HideBanner"), 0);
  AdsController::SetAdsOrder({"AdMob", "Our"});
  EXPECT_EQ(PlayerPrefs::GetString("OrderAds"), R"({"list":["AdMob","Our"]})");
  EXPECT_EQ(unity->Count("HideBanner"), 1);
  EXPECT_EQ(admob->Count("HideBanner"), 0);
  Pass(game, 61);
  AdsController::ShowInterst();
  EXPECT_EQ(unity->Count("ShowInterst"), 0);
  EXPECT_EQ(our->Count("ShowInterst"), 1);
  // A dropped network can still report (a posted SDK callback): nothing breaks.
  unity->Fire(unity->OnInterstClose);

  // From the feed's own thread: applied on the game thread, with the next frame's jobs.
  std::thread([] { OrderAds::Save({}); }).join();
  EXPECT_EQ(admob->Count("HideBanner"), 1);  // still only the interstitial's hide
  game.frame();
  EXPECT_EQ(admob->Count("HideBanner"), 2);
  EXPECT_EQ(our->Count("HideBanner"), 2);
  EXPECT_FALSE(AdsController::IsExistBanner(Ads::AdMob, BannerPos::top));
}

// As many networks, one of them another: the one no longer named leaves at once, its banner
// with it; the new one waits for the next start.
TEST_F(Mediation, AnOrderOfTheSameLengthWithAnotherNetworkDropsTheOneNoLongerNamed) {
  ServeAll();
  Start();
  DateTime::Shift(2 * 86400);
  our->banner = true;
  AdsController::ShowBanner();
  ASSERT_EQ(our->Count("ShowBanner(top)"), 1);
  AdsController::SetAdsOrder({"AdMob", "UnityAds", "Appodeal"});
  EXPECT_EQ(PlayerPrefs::GetString("OrderAds"), R"({"list":["AdMob","UnityAds","Appodeal"]})");
  EXPECT_EQ(our->Count("HideBanner"), 1);
  EXPECT_EQ(unity->Count("HideBanner") + admob->Count("HideBanner"), 0);
  EXPECT_EQ(Logged(game, "ADS! Our left the mediation with the new order"), 1);
  AdsController::ShowBanner();
  EXPECT_EQ(our->Count("ShowBanner(top)"), 1);  // not asked again
  EXPECT_FALSE(AdsController::IsExistBanner(Ads::Our, BannerPos::top));
}

TEST(MediationStart, StoredOrderGarbageUnknownNamesAndDuplicates) {
  const ScratchDir dir("shadow-match-ads-order");
  struct Case {
    const char* stored;
    std::vector<Ads> started;
    const char* logged;
  } cases[] = {
      {R"({"list":["Our"]})", {Ads::Our}, "ADS! Stored network order: Our"},
      {"not json at all",
       {Ads::AdMob, Ads::UnityAds, Ads::Our},
       "Stored order unreadable, default network order: AdMob, UnityAds, Our"},
      {R"({"list":["Our","Bogus","Our","AdMob"]})",
       {Ads::Our, Ads::AdMob},
       "No network called 'Bogus'"},
  };
  for (auto& c : cases) {
    Harness game({.dataDir = dir.path});
    PlayerPrefs::SetString("OrderAds", c.stored);
    std::vector<Ads> started;
    for (Ads a : {Ads::AdMob, Ads::UnityAds, Ads::Our})
      AdsController::SetNetwork(std::string(ToString(a)), [a, &started](const ConfigAds&) {
        started.push_back(a);
        return std::make_shared<FakeAds>(a);
      });
    AdsScene();
    game.start(nullptr);
    EXPECT_EQ(started, c.started) << c.stored;
    EXPECT_EQ(Logged(game, c.logged), 1) << c.stored;
  }
}

TEST(MediationStart, ANetworkWithoutAdapterIsSkippedAndAGateKeepsAdsOff) {
  {
    Harness game;
    auto our = FakeAds::Serve(Ads::Our);
    our->interst = true;
    AdsController::setDelayBetweenInterestitial(0);  // before start: ignored
    AdsController::SetNetwork("AdMob", [](const ConfigAds&) { return nullptr; });
    AdsScene();
    game.start(nullptr);
    EXPECT_EQ(our->Count("Ini(false)"), 1);
    EXPECT_GE(Logged(game, "ADS! No adapter for AdMob in this build: skipped"), 1);
    DateTime::Shift(2 * 86400);
    Pass(game, 61);
    EXPECT_TRUE(AdsController::ShowInterst());
  }
  {
    Harness game;
    auto our = FakeAds::Serve(Ads::Our);
    our->interst = true;
    AdsController::AddCheckNeedIniAds([] { return true; });
    AdsController::AddCheckNeedIniAds([] { return false; });  // the last one decides
    AdsScene();
    game.start(nullptr);
    DateTime::Shift(2 * 86400);
    Pass(game, 61);
    EXPECT_FALSE(AdsController::ShowInterst());
    EXPECT_TRUE(our->calls.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("firstRunData"));
  }
}

TEST(FirstRunData, StoredFormRoundTripAndUnreadableTextReadsAsNow) {
  using namespace std::chrono;
  const auto t = sys_days(year(2024) / 3 / 5) + hours(17) + minutes(42) + seconds(31);
  EXPECT_EQ(FirstRunData::Format(t), "05-03-2024 17:42");
  EXPECT_EQ(FirstRunData::Parse("05-03-2024 17:42"), floor<minutes>(t));
  for (const char* bad : {"", "5-3-2024 17:42", "31-02-2024 10:00", "05-03-2024 24:00",
                          "05/03/2024 17:42", "05-03-2024 17:42:00", "ab-03-2024 17:42",
                          // Beyond what the clock holds (about 1678 to 2262): no wrapped instant.
                          "05-03-0242 17:42", "31-12-9999 23:59", "01-01-1600 00:00"})
    EXPECT_FALSE(FirstRunData::Parse(bad)) << bad;

  Harness game;
  PlayerPrefs::SetString("firstRunData", "yesterday-ish");
  const auto now = DateTime::UtcNow();
  const auto read = FirstRunData::RunData();
  EXPECT_LT(abs(duration<double>(read - now).count()), 1.0);
  EXPECT_EQ(PlayerPrefs::GetString("firstRunData"), FirstRunData::Format(read));
  EXPECT_FALSE(FirstRunData::IsFirstSession());
}
