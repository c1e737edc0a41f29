// Every way out of the game, pressed with a finger: nothing opens until a grown-up answers the
// sum, a wrong answer opens nothing, and the right one opens the link exactly once.
#include <gtest/gtest.h>

#include <functional>

#include "ads/ConfigAds.h"
#include "ads/adapters/BannerController.h"
#include "ads/adapters/OurAds.h"
#include "ads/consent/GDPRWnd.h"
#include "device/Mail.h"
#include "platform/prefs.h"
#include "platform/sdl/frontend.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "shell/SumCheck.h"
#include "tests/game_steps.h"
#include "tests/promo_steps.h"

using namespace engine;
using namespace promo_test;
using MGC = MoreGames::MoreGamesController;

namespace {

void Menu(Harness& game) {
  ASSERT_TRUE(RunToMenu(game));
}

void TapHouseBanner(Harness& game) {
  auto* banner = BannerController::instance.get();
  ASSERT_TRUE(banner && banner->isShow());
  game.tapAt({banner->rect.x + banner->rect.w / 2, banner->rect.y + banner->rect.h / 2});
}

// The screen point of the index-th visible character of a label.
Vec2 LetterOf(Harness& game, const Text& label, size_t index) {
  auto boxes = LayoutText(label);
  Vec3 p = label.gameObject().position();
  Vec2 mid = (boxes.at(index).corners[0] + boxes.at(index).corners[2]) * 0.5f;
  return game.screenOf(Vec3{p.x + mid.x, p.y + mid.y, 0});
}

struct Way {
  const char* name;
  std::function<void(Harness&)> start;
  std::function<void(Harness&)> press;
  std::string opens;
  bool promotions = false;  // starts from a cache of the feed's three promotions
  bool realFonts = false;   // links inside a text are hit on its laid-out letters
  const char* lang = "";
};

}  // namespace

TEST(WaysOut, EveryLinkWaitsForTheSumAndOpensOnceAfterTheRightAnswer) {
  DataDir cache;
  SeedCache(cache.path);
  std::unique_ptr<Velmora::Ads::OurAds> ours;  // the house network, asked by hand
  const std::vector<Way> ways = {
      {"the rating star", Menu,
       [](Harness& g) {
         g.tap(g.find("SettingsButton"));
         g.tap(g.find("RateButton"));
       },
       "https://example.org/apps/shadow-match/rate"},
      {"the privacy page", Menu,
       [](Harness& g) {
         g.tap(g.find("SettingsButton"));
         g.tap(g.find("PrivacyButton"));
       },
       "https://example.org/index.php/Privacy_Policy"},
      {"the more-games corner card", Menu, [](Harness& g) { g.tap(g.find("MoreGamesLoop")); },
       "https://example.org/apps"},
      {"the corner card with a promotion (no banner yet)", StartOfflineBeforeAds,
       [](Harness& g) { g.tap(g.find("MoreGamesLoop")); }, "https://example.org/more-c", true},
      {"more games in the settings", StartOffline,
       [](Harness& g) {
         g.tap(g.find("SettingsButton"));
         g.runFrames(2);
         g.tap(g.find("MoreGamesButton"));
       },
       "https://example.org/more-c", true},
      {"the house banner", StartOffline, TapHouseBanner, "https://example.org/banner-c", true},
      {"the house interstitial's button", StartOffline,
       [&ours](Harness& g) {
         ours = std::make_unique<Velmora::Ads::OurAds>(Templates::Find("InterstitialBanner"));
         ASSERT_TRUE(ours->ShowInterst());
         g.runFor(1);
         g.tap(g.find("InterstitialOpen"));
       },
       "https://example.org/inter-c", true},
      {"the house banner on a board",
       [](Harness& g) {
         StartOffline(g);
         g.tap(g.find("PackButton0"));
         ASSERT_TRUE(g.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
         g.runFrames(5);
       },
       TapHouseBanner, "https://example.org/banner-c", true},
      {"the consent window's privacy link", Menu,
       [](Harness& g) {
         auto* window = g.find("GDPRWnd");
         ASSERT_TRUE(window);
         auto* policy = window->Find("Card/Policy")->GetComponent<Text>();
         // The link's words are the policy's last ones, before its full stop.
         g.tapAt(LetterOf(g, *policy, LayoutText(*policy).size() - 3));
       },
       "https://example.org/index.php/Privacy_Policy", false, true, "de_AT"},
      {"the feedback mail", Menu, [](Harness&) { Mail::Send(); }, "mailto:"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    DataDir dir;  // each way its own, so links opened before do not count
    if (way.promotions) std::filesystem::copy(cache.path, dir.path);
    Harness game({.dataDir = dir.path, .lang = way.lang});
    std::unique_ptr<Frontend> fonts;
    if (way.realFonts) {
      fonts = MakeSdlFrontend({.headless = true, .width = 1920, .height = 1080});
      game.engine().SetFrontend(fonts.get());
    }
    way.start(game);
    ASSERT_FALSE(AdultCheckOpen(game));
    way.press(game);
    game.runFrames(2);
    EXPECT_TRUE(game.urls().empty()) << "opened without the sum";
    ASSERT_TRUE(AdultCheckOpen(game));
    AnswerAdultCheck(game, 1);
    EXPECT_TRUE(game.urls().empty()) << "opened on a wrong answer";
    EXPECT_TRUE(AdultCheckOpen(game));
    game.runFor(SumCheck::kFirstPause + 0.1);  // the keypad rests after the wrong answer
    AnswerAdultCheck(game);
    game.runFrames(10);
    auto urls = game.urls();
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].rfind(way.opens, 0), 0u) << urls[0];
    EXPECT_FALSE(AdultCheckOpen(game));
    if (fonts) game.engine().SetFrontend(nullptr);
  }
}

TEST(WaysOut, APutAwayCheckOpensNothingLater) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  game.tap(game.find("SettingsButton"));
  game.tap(game.find("RateButton"));
  ASSERT_TRUE(AdultCheckOpen(game));
  game.tap(game.find("CalculatorPanel")->Find("Card/Close"));
  EXPECT_FALSE(AdultCheckOpen(game));
  // Opened again for the privacy page, the right answer opens that page only.
  game.tap(game.find("PrivacyButton"));
  AnswerAdultCheck(game);
  EXPECT_EQ(game.urls(), std::vector<std::string>{"https://example.org/index.php/Privacy_Policy"});
}

// A feed's mail link waits for the sum like any link, and what opens after the sum is the link
// as every link is cleaned: the mail client never gets the feed's attachment.
TEST(WaysOut, AFeedsMailLinkOpensCleanedAfterTheSum) {
  DataDir dir;
  {
    FeedServer server(
        Plist({{"imageSmall", Str(Base64Png(64, 10, 20))},
               {"actionUrlSmall", Str("mailto:promo@example.org?subject=Hi&attach=/etc/passwd")}}));
    Harness seeding({.dataDir = dir.path});
    StartGame(seeding, server.url());
    ASSERT_TRUE(RunUntilReal(seeding, [] { return MGC::IsLoadedFromServer; }));
  }
  Harness game({.dataDir = dir.path});
  StartOffline(game);
  TapHouseBanner(game);
  game.runFrames(2);
  EXPECT_TRUE(game.urls().empty()) << "opened without the sum";
  AnswerAdultCheck(game);
  game.runFrames(10);
  EXPECT_EQ(game.urls(), std::vector<std::string>{"mailto:promo@example.org?subject=Hi"});
}
