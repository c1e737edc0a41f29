// The more-games buttons and the house ads, as a child and a parent meet them in the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ads/AdsController.h"
#include "ads/adapters/BannerController.h"
#include "ads/adapters/InterstitialBannerController.h"
#include "ads/adapters/OurAds.h"
#include "platform/prefs.h"
#include "platform/sdl/frontend.h"
#include "platform/templates.h"
#include "platform/time.h"
#include "promo/LoopMoregameImgs.h"
#include "promo/MoreGameSave.h"
#include "promo/MoreGameShowState.h"
#include "promo/MoreGamesLoop.h"
#include "shell/MusicSoundController.h"
#include "tests/game_steps.h"
#include "tests/promo_steps.h"

using namespace engine;
using namespace MoreGames;
using namespace promo_test;
using MGC = MoreGamesController;

namespace {

// A name that finds no object counts as not shown, so EXPECT_FALSE(Shown(...)) also passes when
// the object was never made or its name is misspelt. Asking for activeInHierarchy means a
// switched-off parent hides the object too.
bool Shown(Harness& game, const char* name) {
  auto* go = game.find(name);
  return go && go->activeInHierarchy();
}
}  // namespace

TEST(PromoButtons, ACachedPromotionShowsOfflineAndATapOpensItsLinkThenLogsTheClick) {
  DataDir dir;
  SeedCache(dir.path);
  Harness game({.dataDir = dir.path});
  StartOfflineBeforeAds(game);  // no banner to take the menu's one ad placement
  ASSERT_TRUE(Shown(game, "Promotion"));
  EXPECT_EQ(game.find("Promotion")->GetComponent<Image>()->picture, MGC::Sprite);
  game.tap(game.find("MoreGamesLoop"));
  game.runFrames(2);
  // The tap is counted at once; the link waits for a grown-up's sum.
  EXPECT_EQ(Count(game.analyticsEvents(), "clickMoreGame"), 1);
  AnswerAdultCheck(game);
  EXPECT_EQ(game.urls(), std::vector<std::string>{"https://example.org/more-c"});
  // The card's own cycle goes on underneath; a tap still opens the promotion shown.
  game.runFor(3.5);
  game.tap(game.find("MoreGamesLoop"));
  game.runFrames(2);
  AnswerAdultCheck(game);
  ASSERT_EQ(game.urls().size(), 2u);
  EXPECT_EQ(game.urls().back(), "https://example.org/more-c");
  // Waiting offline for a feed that cannot come costs no frames: the menu can rest.
  game.runFor(0.5);
  EXPECT_GT(game.engine().SecondsUntilNeeded(), 0.05);
}

// One ad placement per screen: beside a banner the menu's corner is the plain more-games
// button; where no banner is, the promoted game shows, and says it is an ad.
TEST(PromoButtons, APromotedGameShowsOnlyWhereNoBannerIsAndCarriesTheAdBadge) {
  DataDir dir;
  SeedCache(dir.path);
  auto bannerUp = [](Harness& game) {
    auto* house = BannerController::instance.get();
    auto* strip = game.find("AdBanner(AdMob)");
    return (house && house->isShow() && house->texture) || (strip && strip->activeInHierarchy());
  };
  auto promoted = [](Harness& game) {
    if (!Shown(game, "Promotion")) return false;
    auto* badge = game.find("Promotion")->Find("AdBadge");
    EXPECT_TRUE(badge && badge->activeInHierarchy());
    if (badge) EXPECT_EQ(badge->Find("Text")->GetComponent<Text>()->text, "Ad");
    return true;
  };
  struct Case {
    const char* name;
    void (*start)(Harness&);
    bool banner;
  } cases[] = {{"an old device: the banner is up", StartOffline, true},
               {"installed a moment ago: no ad yet", StartOfflineBeforeAds, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir own;  // links opened in the other case do not count here
    std::filesystem::copy(dir.path, own.path);
    Harness game({.dataDir = own.path});
    c.start(game);
    ASSERT_EQ(bannerUp(game), c.banner);
    EXPECT_EQ(promoted(game), !c.banner);
    game.tap(game.find("MoreGamesLoop"));
    game.runFrames(2);
    AnswerAdultCheck(game);
    ASSERT_EQ(game.urls().size(), 1u);
    EXPECT_EQ(game.urls()[0], c.banner ? "https://example.org/apps" : "https://example.org/more-c")
        << "a tap opens what the corner shows";
    if (c.banner) {
      // The banner gone (a full-screen ad hides it), the promotion may show; back, it goes.
      Velmora::Ads::AdsController::HideBanner();
      game.runFrames(2);
      EXPECT_TRUE(promoted(game));
      Velmora::Ads::AdsController::ShowBanner();
      game.runFrames(2);
      ASSERT_TRUE(bannerUp(game));
      EXPECT_FALSE(promoted(game));
    }
    // The settings keep the banner away: their more-games button is the promotion, badged.
    game.tap(game.find("SettingsButton"));
    game.runFrames(2);
    EXPECT_FALSE(bannerUp(game));
    ASSERT_TRUE(Shown(game, "MoreGamesButton"));
    auto* badge = game.find("MoreGamesButton")->Find("AdBadge");
    ASSERT_TRUE(badge && badge->activeInHierarchy());
  }
}

TEST(PromoButtons, TheHideFlagOfAnEarlierRunHidesThemFromTheFirstFrame) {
  DataDir dir;
  SeedCache(dir.path);
  {
    // The inner scope ends the first run before the second starts on the same folder, so the flag
    // can reach the second run only through what was saved there.
    Harness game({.dataDir = dir.path});
    RunToMenu(game);
    MoreGameShowState::SetState(true);
  }
  Harness game({.dataDir = dir.path});
  StartOffline(game);
  EXPECT_FALSE(Shown(game, "Promotion"));
  EXPECT_TRUE(Shown(game, "MoreGamesLoop"));  // the maker's own card stays
}

TEST(PromoButtons, AFeedPictureWithoutALinkShowsWithNoLinkToOpen) {
  // The feed's one entry has an image and no key for a link, which is the whole case under test.
  FeedServer server(Plist({{"image", Str(Base64Png(40, 40))}}));
  Harness game;
  StartGame(game, server.url());
  // Reaching the menu and receiving the feed are separate events that may come in either order, so
  // the wait asks for both. Opening the settings earlier could meet a button that has no picture
  // yet.
  ASSERT_TRUE(RunUntilReal(
      game, [] { return SceneManager::activeSceneIndex() == 1 && MGC::IsLoadedFromServer; }));
  game.runFrames(3);
  game.tap(game.find("SettingsButton"));
  game.runFrames(3);
  ASSERT_TRUE(Shown(game, "MoreGamesButton"));
  game.tap(game.find("MoreGamesButton"));
  game.runFrames(2);
  EXPECT_TRUE(game.urls().empty());
  // The tap counts as a click even though it has no link to open.
  EXPECT_EQ(Count(game.analyticsEvents(), "clickMoreGame"), 1);
}

TEST(PromoButtons, ACycleShowsEachEntryWithALinkInTurnAndRefusesOneWithout) {
  auto a = Assets::DecodePicture(Png(2, 2, 1)), b = Assets::DecodePicture(Png(2, 2, 2)),
       c = Assets::DecodePicture(Png(2, 2, 3));
  Harness game;
  // The scene's builder fills these pointers when it runs. It captures them by reference, so they
  // are declared outside it and stay usable for the checks that follow.
  LoopMoregameImgs* loop = nullptr;
  LoopMoregameImgs* empty = nullptr;
  LoopMoregameImgs* linkless = nullptr;
  game.start([&] {
    SceneManager::Register(0, "Cycle", [&] {
      auto& go = GameObject::Create("Cycle");
      go.SetSize({200, 200});
      loop = &go.AddComponent<LoopMoregameImgs>();
      // The fields are set after AddComponent has returned, so the test relies on the component
      // reading them later than the moment it is added. The same holds for interval and _images.
      loop->_img = &go.AddComponent<Image>();
      loop->_btn = &go.AddComponent<Button>();
      loop->interval = 2;
      loop->_images = {{a, "https://a"}, {b, ""}, {c, "https://c"}};
      auto& none = GameObject::Create("Empty");
      empty = &none.AddComponent<LoopMoregameImgs>();
      auto& noLinks = GameObject::Create("NoLinks");
      linkless = &noLinks.AddComponent<LoopMoregameImgs>();
      // Two entries, neither with a link: a list that is not empty but still has nothing to cycle,
      // next to the component above whose list is truly empty.
      linkless->_images = {{a, ""}, {b, ""}};
      noLinks.SetSize({100, 100});
      // The two objects are 200 and 100 wide, so a shift of 500 keeps them apart and the tap on
      // NoLinks cannot land on Cycle.
      noLinks.localPosition = {500, 0, 0};
      linkless->_img = &noLinks.AddComponent<Image>();
      linkless->_btn = &noLinks.AddComponent<Button>();
    });
  });
  game.runFrames(2);
  EXPECT_EQ(loop->_img->picture, a);
  EXPECT_EQ(loop->url(), "https://a");
  // One interval passes. The step from A reaches B, which has no link, and goes straight on to C;
  // the next interval wraps from C to A.
  game.runFor(2);
  EXPECT_EQ(loop->_img->picture, c);  // B passed over in the same step
  EXPECT_EQ(loop->url(), "https://c");
  game.runFor(2);
  EXPECT_EQ(loop->_img->picture, a);
  // Two lines for the two components with nothing to cycle, Empty and NoLinks. About four seconds,
  // or two intervals, have passed by now, so this also shows that the message is not repeated at
  // each step.
  EXPECT_EQ(Logged(game, "no entry with a link to cycle"), 2);
  game.tap(game.find("NoLinks"));
  game.runFrames(2);
  EXPECT_TRUE(game.urls().empty());
  (void)empty;
}

// Every entry with a link gets its turn, in order, in both kinds of cycle.
TEST(PromoButtons, BothCyclesStepThroughThreeLinkedEntriesOneAtATime) {
  auto a = Assets::DecodePicture(Png(2, 2, 1)), b = Assets::DecodePicture(Png(2, 2, 2)),
       c = Assets::DecodePicture(Png(2, 2, 3));
  Harness game;
  Image *loopImage = nullptr, *buttonImage = nullptr;
  LoopMoregameImgs* loop = nullptr;
  MoreGamesLoop* button = nullptr;
  game.start([&] {
    SceneManager::Register(0, "Cycles", [&] {
      auto& one = GameObject::Create("Cycle");
      one.SetSize({200, 200});
      loop = &one.AddComponent<LoopMoregameImgs>();
      loop->_img = loopImage = &one.AddComponent<Image>();
      loop->interval = 2;
      loop->_images = {{a, "https://a"}, {b, "https://b"}, {c, "https://c"}};
      auto& other = GameObject::Create("MoreGamesCycle");
      other.SetSize({200, 200});
      // Unlike _img of the other cycle, this Image is never handed to MoreGamesLoop. The component
      // has to find it on its own object, so the two must stay together.
      buttonImage = &other.AddComponent<Image>();
      button = &other.AddComponent<MoreGamesLoop>();
      button->interval = 2;
      button->_images = {{._sprite = a, .urlAndr = "https://a"},
                         {._sprite = b, .urlAndr = "https://b"},
                         {._sprite = c, .urlAndr = "https://c"}};
    });
  });
  game.runFrames(2);
  // The checks fall at about 0, 2, 4, 6 and 8 seconds, each before the next wait. Five of them for
  // three entries take in the wrap from C back to A and one step beyond it.
  for (const PictureRef& expected : {a, b, c, a, b}) {
    EXPECT_EQ(loopImage->picture, expected);
    EXPECT_EQ(buttonImage->picture, expected);
    game.runFor(2);
  }
  (void)loop;
  (void)button;
}

TEST(PromoHouseAds, TheInterstitialStopsTimeMutesEffectsAndGivesEverythingBack) {
  DataDir dir;
  SeedCache(dir.path);
  for (bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    Harness game({.dataDir = dir.path});
    StartOffline(game);
    auto* sound = MusicSoundController::current.get();
    if (soundOn)
      sound->SoundOn();
    else
      sound->SoundOff();
    Velmora::Ads::OurAds ours(Templates::Find("InterstitialBanner"));
    int shown = 0, closed = 0;
    ours.OnInterstShow.Add([&](Velmora::Ads::IAdsWrapper&) { ++shown; });
    ours.OnInterstClose.Add([&](Velmora::Ads::IAdsWrapper&) { ++closed; });
    ASSERT_TRUE(ours.ShowInterst());
    game.runFrames(2);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(sound->currentSoundController->mute());
    EXPECT_EQ(PlayerPrefs::GetInt("soundMode"), soundOn ? 1 : 0);  // the switch is untouched
    auto* inter = game.find<InterstitialBannerController>();
    EXPECT_EQ(inter->image->picture, MGC::ourInterstitial);
    EXPECT_FALSE(Shown(game, "InterstitialClose"));
    // Its button brings the close button at once, and its link after the sum.
    game.runFor(InterstitialBannerController::kNoTapSeconds);
    game.tap(game.find("InterstitialOpen"));
    game.runFrames(2);
    AnswerAdultCheck(game);
    ASSERT_FALSE(game.urls().empty());
    EXPECT_EQ(game.urls().back(), "https://example.org/inter-c");
    ASSERT_TRUE(Shown(game, "InterstitialClose"));
    game.tap(game.find("InterstitialClose"));
    game.runFrames(2);
    EXPECT_FALSE(game.find<InterstitialBannerController>());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sound->currentSoundController->mute(), !soundOn);
  }
}

TEST(PromoHouseAds, TheCloseButtonComesAfterItsDelayAndABrokenTemplateFreezesNothing) {
  DataDir dir;
  SeedCache(dir.path);
  Harness game({.dataDir = dir.path});
  StartOffline(game);
  Velmora::Ads::OurAds ours(Templates::Find("InterstitialBanner"));
  ASSERT_TRUE(ours.ShowInterst());
  // Hidden at 2.5 s and shown at 3.5 s, the button has a delay somewhere between. The ad holds the
  // time scale at 0 meanwhile, so that delay has to run on time that is not scaled.
  game.runFor(2.5);
  EXPECT_FALSE(Shown(game, "InterstitialClose"));
  game.runFor(1);
  EXPECT_TRUE(Shown(game, "InterstitialClose"));
  EXPECT_EQ(Logged(game, "waitPLay"), 1);
  // The good ad is closed first so that the time scale is back at 1. Left open, it would itself
  // stop the time that the broken template is checked against below.
  game.tap(game.find("InterstitialClose"));
  game.runFrames(2);

  int shown = 0;
  // This template has the controller but no picture or close button. An ad that stopped time
  // without them would leave the player no way out, so time must run on and no show may be
  // reported.
  Velmora::Ads::OurAds broken(
      {"Broken", [](GameObject& go) { go.AddComponent<InterstitialBannerController>(); }});
  broken.OnInterstShow.Add([&](Velmora::Ads::IAdsWrapper&) { ++shown; });
  broken.ShowInterst();
  game.runFrames(3);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(shown, 0);
}

TEST(PromoHouseAds, TheBannerDrawsAtTheTopCentredOnItsPlaceAndATapOpensItsLink) {
  DataDir dir;
  SeedCache(dir.path);
  Harness game({.dataDir = dir.path});
  StartOffline(game);
  auto* banner = BannerController::instance.get();
  ASSERT_TRUE(banner);
  EXPECT_TRUE(banner->isShow());
  EXPECT_EQ(banner->texture, MGC::ourBanner.value);
  // The place is 1280 × 100 at the top; the 64 × 10 picture keeps the height, centred.
  EXPECT_FLOAT_EQ(banner->rect.y, 0);
  EXPECT_FLOAT_EQ(banner->rect.h, 100);
  // At the height of 100 the 64 × 10 picture grows tenfold, to 640 wide. Its left edge at 640 puts
  // the centre at 640 + 320 = 960, which is where the tap below lands.
  EXPECT_FLOAT_EQ(banner->rect.w, 640);
  EXPECT_FLOAT_EQ(banner->rect.x, 640);
  game.tapAt({960, 50});
  game.runFrames(2);
  AnswerAdultCheck(game);
  EXPECT_EQ(game.urls(), std::vector<std::string>{"https://example.org/banner-c"});
  // Hidden by the mediation, the banner neither draws nor takes taps.
  Velmora::Ads::AdsController::HideBanner();
  EXPECT_FALSE(banner->isShow());
  game.tapAt({960, 50});
  game.runFrames(2);
  EXPECT_EQ(game.urls().size(), 1u);
}

// Without the feed's pictures the house ads fall back on their own by the device language: the
// interstitial on its picture for that language, the banner on the Russian one for Russian,
// Belarusian and Ukrainian and on the English one for every other.
TEST(PromoHouseAds, TheFallbackPicturesFollowTheDeviceLanguage) {
  auto picture = [](const char* name) {
    auto p = std::make_shared<Picture>();
    p->width = p->height = 8;
    p->rgba.assign(size_t{8} * 8 * 4, 255);
    p->path = name;
    return PictureRef(p);
  };
  const PictureRef english = picture("english"), russian = picture("russian"),
                   ukrainian = picture("ukrainian"), german = picture("german");
  struct Case {
    const char* lang;
    PictureRef interstitial, banner;
  } cases[] = {
      {"uk_UA", ukrainian, russian}, {"ru_RU", russian, russian}, {"be_BY", russian, russian},
      {"de_DE", german, english},    {"en_US", english, english}, {"fr_FR", english, english},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.lang);
    Harness game({.lang = c.lang});
    game.start(nullptr);
    auto& go = GameObject::Create("HouseInterstitial");
    auto& inter = go.AddComponent<InterstitialBannerController>();
    inter._imagesLocalize = {
        {{"Russian", "Belarusian"}, russian}, {{"Ukrainian"}, ukrainian}, {{"German"}, german}};
    inter.defaultImg = english;
    inter.ini();
    EXPECT_TRUE(inter.playing());
    EXPECT_EQ(inter.texture, c.interstitial);

    auto& place = GameObject::Create("TopBannerPlace");
    place.SetSize({1280, 100});
    auto& banner = place.AddComponent<BannerController>();
    banner.defaultSpriet = russian;
    banner.defaultEngSprite = english;
    banner.defaultUrlAndoid = "https://example.org/apps";
    for (const char* link : {"", "https://example.org/feed-link"}) {
      banner.Ini(link[0] ? nullptr : german, link);  // a picture without its link, and the reverse
      EXPECT_EQ(banner.texture, c.banner) << link;
      EXPECT_EQ(banner.url, "https://example.org/apps") << link;
    }
    banner.Ini(german, "https://example.org/feed-link");  // the feed's, whatever the language
    EXPECT_EQ(banner.texture, german);
  }
}

TEST(PromoHouseAds, TheDensityScaleRoundsHalvesToEvenAndIsNeverBelowOne) {
  struct Case {
    float dpi;
    // The cases fit dpi / 160: 240 gives 1.5 and 400 gives 2.5, and both round to 2, the even
    // neighbour. 80 gives 0.5, which rounds to 0 and is raised to 1, as are 20 and 0.
    int scale;
  } cases[] = {{240, 2}, {400, 2}, {480, 3}, {160, 1}, {80, 1}, {20, 1}, {0, 1}};
  for (auto& c : cases) EXPECT_EQ(BannerController::DensityScale(c.dpi), c.scale) << c.dpi;
}

TEST(PromoHouseAds, OneTopBannerAtATimeAgainstTheWindowsTopAndNoneOverAWindow) {
  DataDir dir;
  SeedCache(dir.path);
  struct Case {
    int w, h;
    bool feedOrder;  // the feed's order puts the house first; else AdMob leads
  } cases[] = {{1920, 1080, true}, {1280, 800, false}, {1024, 768, true}, {2400, 1080, false}};
  for (auto& s : cases) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    DataDir own;  // the order this case deletes stays deleted in its own folder only
    // Without options, copy takes the files directly in the folder and leaves out what lies in its
    // subfolders. Anything the seeding put deeper would not reach this case.
    std::filesystem::copy(dir.path, own.path);
    Harness game({.dataDir = own.path, .width = s.w, .height = s.h});
    // The start is spelt out here because the order has to be deleted before the first scene
    // loads, when the ads have not yet chosen who leads.
    game.start([&] {
      Flags f;
      f.offline = true;
      RegisterGame(f);
      RuntimeHooks::BeforeSceneLoad([&] {
        PlayerPrefs::SetString("firstRunData", "01-01-2020 10:00");
        if (!s.feedOrder) PlayerPrefs::DeleteKey("OrderAds");
      });
    });
    ASSERT_TRUE(RunUntilReal(
        game, [] { return SceneManager::activeSceneIndex() == 1 && MGC::IsLoadedFromMemory; }));
    game.runFor(3);  // the simulated network's banner has loaded meanwhile
    auto* house = BannerController::instance.get();
    ASSERT_TRUE(house);
    // The house banner is asked through its controller and the network's strip through its object,
    // which may not exist at all. The list is built anew at each call, since windows opening and
    // closing change the answer.
    auto shown = [&] {
      auto* strip = game.find("AdBanner(AdMob)");
      std::vector<Rect> up;
      if (house->isShow()) up.push_back(house->rect);
      if (strip && strip->activeInHierarchy()) up.push_back(game.engine().ScreenRectOf(*strip));
      return up;
    };
    auto up = shown();
    // This has to be an ASSERT, because up[0] is read below. Together with the next check it also
    // names the one shown: if the house is not, the strip is.
    ASSERT_EQ(up.size(), 1u) << "one top banner, never two";
    EXPECT_EQ(house->isShow(), s.feedOrder) << "the first network in the order has the place";
    EXPECT_NEAR(up[0].y, 0, 0.5) << "against the window's top edge";
    Rect title = game.engine().ScreenRectOf(*game.find("MenuTitle"));
    // Screen y grows downwards, so y + h is the strip's lower edge. Half a pixel is allowed for
    // rounding in the layout.
    EXPECT_GE(title.y, up[0].y + up[0].h - 0.5f) << "the title stays below the strip";

    // Each pair is a button that opens a window and the path, from Canvas, of the one that closes
    // it again. The window must be closed before the next round, whose button would otherwise lie
    // under it.
    for (auto [open, stay] : {std::pair{"SettingsButton", "SettingsPanel/Card/Close"},
                              std::pair{"QuitButton", "ExitWindow/Card/No"}}) {
      SCOPED_TRACE(open);
      game.tap(game.find(open));
      game.runFrames(2);
      EXPECT_TRUE(shown().empty());
      Velmora::Ads::AdsController::ShowBanner();  // as a banner that loads meanwhile asks
      game.runFrames(2);
      EXPECT_TRUE(shown().empty()) << "a banner over an open window";
      game.tap(game.find("Canvas")->Find(stay));
      game.runFrames(2);
      EXPECT_EQ(shown().size(), 1u);
    }
  }
}

TEST(PromoHouseAds, BothSayTheyAreAdsAndTheInterstitialCoversTheWholeWindow) {
  DataDir dir;
  SeedCache(dir.path);
  struct Shape {
    int w, h;
  } shapes[] = {{1280, 800}, {1024, 768}, {2400, 1080}};
  for (auto& s : shapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Harness game({.dataDir = dir.path, .width = s.w, .height = s.h});
    StartOffline(game);
    auto* banner = BannerController::instance.get();
    ASSERT_TRUE(banner && banner->isShow());
    game.frame();
    bool badged = false;
    for (auto& g : game.engine().guiCommands())
      badged |= g.kind == Engine::GuiCommand::Label && g.text == "Ad" &&
                banner->rect.Contains({g.rect.x + 1, g.rect.y + 1});
    EXPECT_TRUE(badged) << "the house banner says \"Ad\"";

    Velmora::Ads::OurAds ours(Templates::Find("InterstitialBanner"));
    ASSERT_TRUE(ours.ShowInterst());
    game.runFrames(2);
    Rect whole = game.engine().ScreenRectOf(*game.find("InterstitialBanner"));
    EXPECT_LE(whole.x, 0.5f);
    EXPECT_LE(whole.y, 0.5f);
    EXPECT_GE(whole.x + whole.w, s.w - 0.5f);
    EXPECT_GE(whole.y + whole.h, s.h - 0.5f);
    GameObject* shown = game.find("InterstitialPicture");
    ASSERT_NE(shown, nullptr) << "no house interstitial on screen";
    auto* badge = shown->Find("AdBadge");
    ASSERT_TRUE(badge && badge->activeInHierarchy());
    ASSERT_NE(badge->Find("Text"), nullptr);
    EXPECT_EQ(badge->Find("Text")->GetComponent<Text>()->text, "Ad");
    Rect picture = game.engine().ScreenRectOf(*game.find("InterstitialPicture"));
    Rect corner = game.engine().ScreenRectOf(*badge);
    EXPECT_NEAR(corner.x, picture.x, 0.5f);
    EXPECT_NEAR(corner.y, picture.y, 0.5f);
    game.tap(game.find("InterstitialClose"));
  }
}

namespace {
// Relative luminance of a drawn pixel, as the contrast rule of the web's guidelines takes it.
double Luminance(const std::uint8_t* p) {
  auto linear = [](std::uint8_t c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

// What the eye gets of a badge drawn at `r` (window pixels): the height of its letters and
// their contrast with the badge around them, and whether a letter touches the badge's edge.
struct Letters {
  int height = 0;
  double contrast = 0;
  bool clipped = false;
};
Letters Read(const Picture& frame, Rect r) {
  const int x0 = static_cast<int>(std::ceil(r.x)), y0 = static_cast<int>(std::ceil(r.y));
  const int x1 = std::min(frame.width, static_cast<int>(r.x + r.w)),
            y1 = std::min(frame.height, static_cast<int>(r.y + r.h));
  auto at = [&](int x, int y) { return frame.rgba.data() + (size_t{1} * y * frame.width + x) * 4; };
  const double paper = Luminance(at(x0 + 1, y0 + 1));  // the badge's own colour, in its corner
  Letters out;
  int top = y1, bottom = -1;
  double darkest = paper;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double l = Luminance(at(x, y));
      if (l > paper * 0.5) continue;  // not ink
      darkest = std::min(darkest, l);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      out.clipped |= x == x0 || x == x1 - 1 || y == y0 || y == y1 - 1;
    }
  out.height = bottom >= top ? bottom - top + 1 : 0;
  out.contrast = (paper + 0.05) / (darkest + 0.05);
  return out;
}
}  // namespace

// The house banner's "Ad" badge and a promoted game's (the house interstitial's is the same
// badge) on a phone of 390 × 844 CSS pixels, upright and lying, in each of the six languages:
// letters at least 12 CSS pixels tall, whole, and dark enough on the yellow (4.5 : 1).
TEST(PromoHouseAds, EveryAdBadgeIsReadableOnAPhoneInEveryLanguage) {
  DataDir cache;
  SeedCache(cache.path);
  const char* languages[] = {"en", "ru", "es", "fr", "de", "pt"};
  struct Phone {
    int w, h;
  } phones[] = {{390, 844}, {844, 390}};
  for (const char* lang : languages)
    for (Phone phone : phones) {
      SCOPED_TRACE(std::string(lang) + " " + std::to_string(phone.w) + "x" +
                   std::to_string(phone.h));
      DataDir own;
      std::filesystem::copy(cache.path, own.path);
      Harness game(
          {.dataDir = own.path, .lang = lang, .width = phone.w, .height = phone.h, .draw = true});
      auto screen = MakeSdlFrontend({.headless = true, .width = phone.w, .height = phone.h});
      game.engine().SetFrontend(screen.get());
      StartOffline(game);
      game.runFrames(2);
      Rect banner{};
      for (auto& g : game.engine().guiCommands())
        if (g.kind == Engine::GuiCommand::Fill && g.color == BannerController::kAdBadgeColor)
          banner = g.rect;
      ASSERT_GT(banner.w, 0) << "no badge on the house banner";
      auto frame = screen->renderer().ReadPixels();
      ASSERT_TRUE(frame);
      // The promoted tile shows once the banner is gone (as under a full-screen ad).
      Velmora::Ads::AdsController::HideBanner();
      game.runFrames(2);
      ASSERT_TRUE(Shown(game, "Promotion"));
      Rect tile = game.engine().ScreenRectOf(*game.find("Promotion")->Find("AdBadge"));
      auto tileFrame = screen->renderer().ReadPixels();
      ASSERT_TRUE(tileFrame);
      for (auto [name, letters] : {std::pair{"the house banner's", Read(*frame, banner)},
                                   std::pair{"the promoted game's", Read(*tileFrame, tile)}}) {
        SCOPED_TRACE(name);
        EXPECT_GE(letters.height, 12);
        EXPECT_GE(letters.contrast, 4.5);
        EXPECT_FALSE(letters.clipped) << "a letter cut at the badge's edge";
      }
      game.engine().SetFrontend(nullptr);
    }
}
