// The ads in the game as shipped: the menu's and the board's banner and interstitial, the
// panels that hide the banner, the parameters file, the start-up sequencer and the two
// networks that serve nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ads/AdsController.h"
#include "ads/ConfigAds.h"
#include "ads/FirstRunData.h"
#include "ads/OrderActionController.h"
#include "ads/ProjectPlugisnsParametersController.h"
#include "ads/adapters/AppodealAds.h"
#include "ads/adapters/HMSAds.h"
#include "platform/datetime.h"
#include "platform/input.h"
#include "platform/jobs.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "shell/GlobalController.h"
#include "tests/fake_ads.h"
#include "tests/game_steps.h"

using namespace engine;
using namespace Velmora::Ads;
using Velmora::OrderAction::OrderActionController;
using NameOrder = OrderActionController::NameOrder;
namespace fs = std::filesystem;

namespace {

// The first run was two days ago: no first-run hold, the plain interval.
void FirstRunLongAgo() {
  PlayerPrefs::SetString("firstRunData",
                         FirstRunData::Format(DateTime::UtcNow() - std::chrono::hours(48)));
}

bool OnBoard() {
  return SceneManager::activeSceneIndex() == 2;
}
}  // namespace

TEST(AdsInTheMenu, BannerFollowsWhatAdMobHasAndPanelsKeepItOff) {
  Harness game;
  FirstRunLongAgo();
  auto admob = FakeAds::Serve(Ads::AdMob);
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_GE(admob->Count("HideBanner"), 1);  // nothing loaded yet: the menu hides it
  EXPECT_FALSE(admob->bannerShown);

  admob->banner = true;
  admob->Fire(admob->OnLoadedBanner);  // the menu hears it and shows the banner
  EXPECT_TRUE(admob->bannerShown);

  struct Case {
    const char* open;
    const char* close;
  } panels[] = {{"SettingsButton", "SettingsPanel/Card/Close"},
                {"QuitButton", "ExitWindow/Card/No"}};
  for (auto& p : panels) {
    SCOPED_TRACE(p.open);
    game.tap(game.find(p.open));
    game.runFrames(2);
    EXPECT_FALSE(admob->bannerShown);
    auto* canvas = game.find("Canvas");
    game.tap(canvas->Find(p.close));
    game.runFrames(2);
    EXPECT_TRUE(admob->bannerShown);
  }

  // AdMob's banner gone meanwhile: closing the panel asks no network for one.
  game.tap(game.find("SettingsButton"));
  game.runFrames(2);
  admob->banner = false;
  const long asked = admob->Count("ShowBanner(top)");
  game.tap(game.find("Canvas")->Find("SettingsPanel/Card/Close"));
  game.runFrames(2);
  EXPECT_EQ(admob->Count("ShowBanner(top)"), asked);
  EXPECT_FALSE(admob->bannerShown);
}

TEST(AdsInTheMenu, BoardAsksForAnInterstitialAndTheGoneMenuHearsNoMoreBanners) {
  Harness game;
  FirstRunLongAgo();
  auto admob = FakeAds::Serve(Ads::AdMob);
  auto unity = FakeAds::Serve(Ads::UnityAds);  // has nothing, so the house ad is asked
  auto our = FakeAds::Serve(Ads::Our);
  our->interst = true;
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_EQ(our->Count("ShowInterst"), 0);  // the menu asked within the first interval
  game.runFor(61);
  game.tap(game.find("PackButton0"));
  ASSERT_TRUE(game.runUntil(OnBoard));
  game.runFrames(2);
  EXPECT_EQ(admob->Count("ShowInterst"), 1);
  EXPECT_EQ(our->Count("ShowInterst"), 1);
  EXPECT_GE(admob->Count("HideBanner"), 2);  // the interstitial hid the banner first

  const long shows = admob->Count("ShowBanner(top)");
  admob->banner = true;
  admob->Fire(admob->OnLoadedBanner);  // the menu is gone: nobody shows it
  EXPECT_EQ(admob->Count("ShowBanner(top)"), shows);
  EXPECT_NE(GameObject::FindWithTag("banner"), nullptr);  // the board has its banner place
}

TEST(AdsStart, ShippedGameStartsTheConfiguredOrderWithTheFileIds) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_EQ(Logged(game, "Replace ids"), 1);
  EXPECT_EQ(Logged(game, "ADS! Start, network order: AdMob, UnityAds, Our"), 1);
  auto* config = ConfigAds::Load();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->InterestitialId(), "ca-app-pub-3940256099942544/1033173712");
  EXPECT_EQ(config->RewardId(), "");  // emptied on purpose: no rewarded AdMob videos
  EXPECT_EQ(config->AppodealId(), "");
  EXPECT_EQ(config->UnityGameID(), "TEST-UNITY-GAME-ID-ANDROID");
  EXPECT_TRUE(FirstRunData::Parse(PlayerPrefs::GetString("firstRunData")));
}

// A scratch assets root with the ad configuration and one parameters file.
struct ParametersFile : ::testing::Test {
  fs::path root = fs::temp_directory_path() / "shadow-match-params-test";
  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(root / "Configs");
    fs::copy_file(fs::path(SM_SOURCE_ASSETS) / "Ads.json", root / "Ads.json");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& text) { std::ofstream(root / "Configs/Params.json") << text; }
  void Start(Harness& game, bool withGlobal) {
    SceneManager::Register(0, "Loader", [withGlobal] {
      if (withGlobal)
        GameObject::Create("GlobalController").AddComponent<GlobalController>()._rateUsGameLink =
            "https://example.org/working-link";
      auto& replacer =
          GameObject::Create("Parameters").AddComponent<ProjectPlugisnsParametersController>();
      replacer.projectPlugisnsParametersJSONFilePath = "Configs/Params";
      replacer.rateUsGameLinkKeeper = GlobalController::RateUsGameLinkSetter;
    });
    game.start(nullptr);
  }
};

TEST_F(ParametersFile, OnlyValuesTheFileHasReplaceAndMissingPiecesBreakNothing) {
  struct Case {
    const char* file;
    bool global;
    const char* inter;
    const char* unity;
    const char* rate;
    bool replaced;
  } cases[] = {
      {R"({"RateUsGameLink":"https://r","AdMobParameters":{"InterestitialId":"i","BannerId":"b"},
          "UnityParameters":{"IdAndroid":"ua","IdIOS":"ui"}})",
       true, "i", "ua", "https://r", true},
      // No rating link, no interstitial id, one Unity id: the working values stay.
      {R"({"AdMobParameters":{"BannerId":"b"},"UnityParameters":{"IdAndroid":"ua"}})", true,
       "ca-app-pub-3940256099942544/1033173712", "TEST-UNITY-GAME-ID-ANDROID",
       "https://example.org/working-link", true},
      {"{ not json", true, "ca-app-pub-3940256099942544/1033173712", "TEST-UNITY-GAME-ID-ANDROID",
       "https://example.org/working-link", false},
      {R"({"AdMobParameters":{"InterestitialId":"i"}})", false,
       "ca-app-pub-3940256099942544/1033173712", "TEST-UNITY-GAME-ID-ANDROID", "", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file);
    Harness game({.assetsRoot = root.string()});
    Start(game, c.global);
    auto* config = ConfigAds::Load();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->InterestitialId(), c.inter);
    EXPECT_EQ(config->UnityGameID(), c.unity);
    if (c.replaced) {
      EXPECT_EQ(config->BannerId(), "b");
      EXPECT_EQ(config->RewardId(), "");
    } else {
      EXPECT_EQ(config->RewardId(), "ca-app-pub-3940256099942544/5224354917");
    }
    if (auto* gc = GlobalController::current.get()) {
      EXPECT_EQ(gc->_rateUsGameLink, c.rate);
    }
    EXPECT_EQ(Logged(game, "[log] Replace ids"), c.replaced ? 1 : 0);
  }
}

TEST(StartUpSteps, RunOneAfterAnotherFromTheJobQueue) {
  Harness game;
  std::vector<std::string> ran;
  auto step = [&](const char* name) {
    return [&ran, name] {
      // Started from the job queue, which runs after the every-frame calls.
      EXPECT_EQ(Engine::current().phase, Engine::Phase::Update) << name;
      ran.push_back(name + std::string("@") + std::to_string(Time::frameCount()));
    };
  };
  OrderActionController::AddToOrderOnIni(NameOrder::reqAdmobInt, step("wrong"));
  OrderActionController::AddToOrderOnIni(NameOrder::reqAdmobInt, step("reqAdmobInt"));  // kept
  std::thread([&] {
    OrderActionController::AddToOrderOnIni(NameOrder::IniAdmob, step("IniAdmob"));
  }).join();
  OrderActionController::AddToOrderOnIni(NameOrder::reqAppodBan,
                                         step("reqAppodBan"));  // not in order
  SceneManager::Register(
      0, "Loader", [] { GameObject::Create("OrderAction").AddComponent<OrderActionController>(); });
  game.start(nullptr);  // frame 1: built, its first-frame call, then the job queue
  EXPECT_EQ(ran, std::vector<std::string>{"IniAdmob@1"});
  EXPECT_EQ(OrderActionController::CurrentStep(), NameOrder::IniAdmob);
  game.runFrames(3);
  OrderActionController::FinishStep(NameOrder::reqAdmobInt);  // not the running step
  game.runFrames(2);
  EXPECT_EQ(ran.size(), 1u);
  std::thread([] { OrderActionController::FinishStep(NameOrder::IniAdmob); }).join();
  EXPECT_EQ(OrderActionController::CurrentStep(), NameOrder::IniAdmob);  // posted, not run here
  game.frame();  // the finish, which posts the next step
  game.frame();
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1].substr(0, 12), "reqAdmobInt@");
  OrderActionController::FinishStep(NameOrder::reqAdmobInt);
  OrderActionController::FinishStep(NameOrder::reqAdmobInt);
  game.runFrames(3);
  EXPECT_EQ(ran.size(), 2u);  // reqAppodBan never runs
  EXPECT_EQ(OrderActionController::CurrentStep(), NameOrder::empty);
}

TEST(StartUpSteps, NothingRegisteredStaysIdleInTheShippedGame) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_EQ(OrderActionController::CurrentStep(), NameOrder::empty);
}

TEST(InactiveNetworks, ServeNothingRaiseNothingAndThePassesGoOn) {
  Harness game;
  FirstRunLongAgo();
  PlayerPrefs::SetString("OrderAds", R"({"list":["Appodeal","Appgallery","AdMob"]})");
  auto admob = FakeAds::Serve(Ads::AdMob);
  admob->interst = true;
  ASSERT_TRUE(RunToMenu(game));
  game.runFor(61);
  EXPECT_TRUE(AdsController::ShowInterst());  // Appodeal and AppGallery said no first
  EXPECT_EQ(admob->Count("ShowInterst"), 1);

  AppodealAds appodeal("", true);
  HMSAds hms;
  int raised = 0;
  for (IAdsWrapper* a : {static_cast<IAdsWrapper*>(&appodeal), static_cast<IAdsWrapper*>(&hms)}) {
    a->OnIni.Add([&](IAdsWrapper&, bool) { ++raised; });
    for (auto* e : {&a->OnLoadedInterst, &a->OnInterstFailLoaded, &a->OnRewardedLoaded,
                    &a->OnFailLoadedRewarded, &a->OnLoadedBanner, &a->OnFailLoadedBanner,
                    &a->OnInterstShow, &a->OnInterstFailShow, &a->OnInterstClose, &a->OnRewardShow,
                    &a->OnFailShowReward, &a->OnRewardClose, &a->OnRewarded})
      e->Add([&](IAdsWrapper&) { ++raised; });
    a->Ini(false);
    a->RequestInterst();
    a->RequestBanner(BannerPos::top);
    a->RequestRewarded();
    a->HideBanner();
    EXPECT_FALSE(a->ShowInterst() || a->ShowBanner(BannerPos::top) || a->ShowReward());
    EXPECT_FALSE(a->IsIni() || a->IsInterstExist() || a->IsRewardedExist() || a->IsBannerShow() ||
                 a->IsBannerExist(BannerPos::top));
    const bool waits = a == &appodeal;
    EXPECT_EQ(a->IsWaitInterst(), waits);
    EXPECT_EQ(a->IsWaitRewarded(), waits);
    EXPECT_EQ(a->IsWaitBanner(BannerPos::bottom), waits);
  }
  EXPECT_EQ(raised, 0);
  EXPECT_TRUE(appodeal._NPAAgree);
  EXPECT_FALSE(hms._NPAAgree);
  EXPECT_EQ(appodeal.Name(), Ads::Appodeal);
  EXPECT_EQ(hms.Name(), Ads::Appgallery);

  // The network's callbacks map onto the contract: a finished video is a reward, then a close.
  std::vector<std::string> seen;
  appodeal.OnRewarded.Add([&](IAdsWrapper&) { seen.push_back("rewarded"); });
  appodeal.OnRewardClose.Add([&](IAdsWrapper&) { seen.push_back("close"); });
  appodeal.onRewardedVideoClosed(true);
  appodeal.onRewardedVideoClosed(false);
  EXPECT_EQ(seen, (std::vector<std::string>{"rewarded", "close", "close"}));
}

TEST(AdsInTheMenu, EscapeUnderAFullScreenAdReachesNothingBehindIt) {
  struct Case {
    const char* name;
    Ads network;
    bool rewarded;
  } cases[] = {{"a network's interstitial", Ads::AdMob, false},
               {"a network's rewarded video", Ads::UnityAds, true},
               {"the house interstitial", Ads::Our, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness game;
    auto ads = FakeAds::Serve(c.network);
    ASSERT_TRUE(RunToMenu(game));
    ads->Fire(c.rewarded ? ads->OnRewardShow : ads->OnInterstShow);
    game.engine().KeyDown(Key::Escape);
    game.runFrames(2);
    EXPECT_FALSE(game.find("ExitWindow")->activeSelf()) << "a quit window waiting under the ad";
    ads->Fire(c.rewarded ? ads->OnRewardClose : ads->OnInterstClose);
    game.runFrames(2);
    EXPECT_FALSE(game.find("ExitWindow")->activeSelf());
    game.engine().KeyDown(Key::Escape);  // the ad gone, the key is the menu's again
    game.runFrames(2);
    EXPECT_TRUE(game.find("ExitWindow")->activeSelf());
  }
}

// A banner that finishes loading while a full-screen ad is up waits under it: it comes up when
// the ad closes, not over the ad.
TEST(AdsInTheMenu, ABannerLoadedUnderAFullScreenAdShowsOnlyOnceTheAdCloses) {
  struct Case {
    const char* name;
    bool rewarded;
  } cases[] = {{"an interstitial", false}, {"a rewarded video", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness game;
    FirstRunLongAgo();
    auto admob = FakeAds::Serve(Ads::AdMob);     // the banner's network
    auto unity = FakeAds::Serve(Ads::UnityAds);  // the full-screen ad's
    ASSERT_TRUE(RunToMenu(game));
    ASSERT_FALSE(admob->bannerShown);
    unity->Fire(c.rewarded ? unity->OnRewardShow : unity->OnInterstShow);
    admob->banner = true;
    admob->Fire(admob->OnLoadedBanner);
    game.runFrames(2);
    EXPECT_FALSE(admob->bannerShown) << "the banner came up over the ad";
    unity->Fire(c.rewarded ? unity->OnRewardClose : unity->OnInterstClose);
    game.runFrames(2);
    EXPECT_TRUE(admob->bannerShown) << "the ad closed: the loaded banner shows";
  }
}

TEST(AdsInTheMenu, AResolvingRequestWakesARestingLoopOnTime) {
  // The simulated network answers a banner after its latency (at most 1.5 s here): a page
  // that rests while the menu is still must wake for it, not at the next touch.
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  const double start = Time::realtimeSinceStartup();
  game.rest(30, [&] { return game.find("AdBanner(AdMob)") != nullptr; });
  ASSERT_NE(game.find("AdBanner(AdMob)"), nullptr);
  EXPECT_LT(Time::realtimeSinceStartup() - start, 1.5 + 0.1);
}
