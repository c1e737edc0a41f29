// Full-screen ads where a child plays: a finger already on its way when an ad comes up opens
// nothing, the house interstitial's link is a labelled button and not its whole picture, the
// back key closes an ad once it may be closed, and play time stands still while one is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "ads/AdsController.h"
#include "ads/adapters/InterstitialBannerController.h"
#include "platform/ad_network.h"
#include "platform/input.h"
#include "platform/time.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "shell/PlayTimeKeeper.h"
#include "tests/game_steps.h"
#include "tests/promo_steps.h"

using namespace engine;
using Velmora::Ads::AdsController;

namespace {

// A network's test interstitial (the default order, AdMob first) or the house one (the
// cached feed's order puts ours first).
struct Kind {
  const char* name;
  bool house;
};
const Kind kKinds[] = {{"the network's test interstitial", false},
                       {"the house interstitial", true}};

// A board in play a minute after start, the next interstitial due: the data folder holds the
// feed's promotions for the house kind.
struct Board {
  explicit Board(const Kind& kind)
      : kind(kind), game({.dataDir = kind.house ? Seeded(fresh.path) : fresh.path}) {
    promo_test::StartOffline(game);
    game.tap(game.find("PackButton0"));  // within the first interval: no ad at its start
    EXPECT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
    const double end = Time::realtimeSinceStartup() + 61;
    while (Time::realtimeSinceStartup() < end) game.frame(0.25);
    game.runFrames(2);
  }
  static promo_test::DataDir& House() {
    static promo_test::DataDir dir;
    static bool seeded = false;
    if (!std::exchange(seeded, true)) promo_test::SeedCache(dir.path);
    return dir;
  }
  // A copy of the seeded folder for each board: none sees what an earlier one left there (the
  // links it opened, its stored pacing).
  static std::string Seeded(const std::string& into) {
    std::filesystem::copy(House().path, into, std::filesystem::copy_options::recursive);
    return into;
  }

  bool AdUp() {
    return kind.house ? game.find<InterstitialBannerController>() != nullptr
                      : AdNetwork::FullScreenShown();
  }
  // What the finger aims at on the ad: the house one's button, the network's X.
  GameObject* Target() {
    if (kind.house) return game.find("InterstitialOpen");
    GameObject* ad = game.find("AdCreative");
    return ad ? ad->Find("Close") : nullptr;
  }
  ItemController& AnItem() {
    for (auto& ref : GameController::current->itemsObjects)
      if (ref->activeInHierarchy()) return *ref->GetComponent<ItemController>();
    throw std::runtime_error("no picture on the board");
  }
  bool OpenedSomething() { return AdultCheckOpen(game) || !game.urls().empty() || !AdUp(); }

  Kind kind;
  promo_test::DataDir fresh;
  Harness game;
};

void Hold(Harness& game, double seconds) {
  const double end = Time::realtimeSinceStartup() + seconds;
  while (Time::realtimeSinceStartup() < end) game.frame();
}

}  // namespace

// The child's drag began on the board an instant before the ad came up, and ends on the ad's
// button (or its X) well after the ad's first moment: it is no tap on the ad.
TEST(FullScreenAds, AFingerOnItsWayWhenTheAdComesUpOpensNothing) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Board b(kind);
    ItemController& item = b.AnItem();
    Vec2 from = b.game.screenOf(item.gameObject());
    b.game.press(from);
    b.game.frame();
    b.game.move(from + Vec2{30, -30});
    b.game.frame();
    ASSERT_TRUE(AdsController::ShowInterst());  // the next board's start, say
    b.game.runFrames(2);
    ASSERT_TRUE(b.AdUp());
    Hold(b.game, 1);  // past the ad's first moment: the finger still down
    Vec2 to = b.game.screenOf(*b.Target());
    for (int i = 1; i <= 8; ++i) {
      b.game.move(from + (to - from) * (i / 8.0f));
      b.game.frame();
    }
    b.game.release(to);
    b.game.runFrames(3);
    EXPECT_FALSE(b.OpenedSomething()) << "the drag that began on the board";
  }
}

// A finger that lands on the ad in its first 0.8 s (a tap meant for the board) is no tap, even
// when it is lifted later; the next one is.
TEST(FullScreenAds, APressInTheAdsFirstMomentIsNoTapWhenLetGoLater) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Board b(kind);
    ASSERT_TRUE(AdsController::ShowInterst());
    b.game.frame();
    ASSERT_TRUE(b.AdUp());
    Vec2 at = b.game.screenOf(*b.Target());
    b.game.press(at, 1);
    b.game.frame();
    Hold(b.game, 1);
    b.game.release(at, 1);
    b.game.runFrames(3);
    ASSERT_FALSE(b.OpenedSomething());
    b.game.tap(b.Target());  // the same finger's next tap is a tap
    b.game.runFrames(3);
    EXPECT_TRUE(b.OpenedSomething());
  }
}

// The house interstitial's picture is no link: its labelled button is, through the sum.
TEST(FullScreenAds, TheHouseInterstitialOpensItsLinkOnlyFromItsButtonAfterTheSum) {
  Board b(kKinds[1]);
  ASSERT_TRUE(AdsController::ShowInterst());
  b.game.runFor(1);
  GameObject* picture = b.game.find("InterstitialPicture");
  Rect r = b.game.engine().ScreenRectOf(*picture);
  for (Vec2 spot : {Vec2{r.x + r.w / 2, r.y + r.h / 2}, Vec2{r.x + r.w * 0.2f, r.y + r.h * 0.6f},
                    Vec2{r.x + r.w * 0.8f, r.y + r.h * 0.4f}}) {
    b.game.tapAt(spot);
    b.game.runFrames(2);
  }
  EXPECT_FALSE(AdultCheckOpen(b.game)) << "a tap on the picture";
  EXPECT_TRUE(b.game.urls().empty());
  EXPECT_EQ(b.game.find("InterstitialOpen")->Find("Text")->GetComponent<Text>()->text,
            "See the game");
  b.game.tap(b.game.find("InterstitialOpen"));
  b.game.runFrames(2);
  ASSERT_TRUE(AdultCheckOpen(b.game)) << "the button asks a grown-up first";
  AnswerAdultCheck(b.game);
  ASSERT_EQ(b.game.urls().size(), 1u);
  EXPECT_EQ(b.game.urls()[0], "https://example.org/inter-c");
}

// Escape (a phone's back key) closes an ad once its close control is there, not before, and
// the board hears nothing of it.
TEST(FullScreenAds, TheBackKeyClosesAnAdOnceItMayBeClosed) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Board b(kind);
    ASSERT_TRUE(AdsController::ShowInterst());
    b.game.runFrames(2);
    b.game.engine().KeyDown(Key::Escape);
    b.game.runFrames(2);
    EXPECT_TRUE(b.AdUp()) << "closed in its first moment";
    Hold(b.game, kind.house ? 3.2 : 1);  // the house one's close button comes after 3 s
    b.game.engine().KeyDown(Key::Escape);
    b.game.runFrames(3);
    EXPECT_FALSE(b.AdUp());
    EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
  }
}

// The daily play time does not run while an ad covers the board, and runs again after it.
TEST(FullScreenAds, PlayTimeStandsStillUnderAFullScreenAd) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Board b(kind);
    ASSERT_TRUE(AdsController::ShowInterst());
    b.game.runFrames(3);
    const double before = PlayTimeKeeper::SecondsToday();
    Hold(b.game, 10);
    EXPECT_NEAR(PlayTimeKeeper::SecondsToday(), before, 0.05) << "counted under the ad";
    b.game.engine().KeyDown(Key::Escape);
    b.game.runFrames(3);
    ASSERT_FALSE(b.AdUp());
    Hold(b.game, 5);
    EXPECT_NEAR(PlayTimeKeeper::SecondsToday(), before + 5, 0.2) << "the board's time";
  }
}

// A page with nothing moving rests between frames, and a touch wakes it: under an ad it still
// wakes when the ad may be closed, so the parent's first tap on the X (the house ad's button)
// after that moment is taken, not spent waking the page.
TEST(FullScreenAds, OnARestingPageTheFirstTapAfterTheMomentIsTaken) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    Board b(kind);
    ASSERT_TRUE(AdsController::ShowInterst());
    b.game.runFrames(2);
    // The page's loop: frames only when the engine asks for one, until the finger comes.
    const double touchAt = Time::realtimeSinceStartup() + (kind.house ? 3.5 : 1.5);
    for (double left; (left = touchAt - Time::realtimeSinceStartup()) > 1e-6;) {
      const double wanted = b.game.engine().SecondsUntilNeeded();
      if (wanted >= left) {
        Vec2 at = b.game.screenOf(*b.Target());
        b.game.press(at);
        b.game.frame(left);  // the touch wakes it
        b.game.release(at);
        b.game.frame();
        break;
      }
      b.game.frame(std::max(wanted, Harness::kFrame));
    }
    b.game.runFrames(3);
    EXPECT_TRUE(b.OpenedSomething()) << "the tap after the rest was not taken";
  }
}
