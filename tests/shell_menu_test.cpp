// The main menu: pack cards in pack order, arrow steps, the jingle before the board, the music.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/headless/harness.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "shell/GlobalController.h"
#include "shell/MainMenuController.h"
#include "shell/MenuScrollController.h"
#include "tests/game_steps.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// The game's assets with a pack list of our own.
class PackFixture {
 public:
  // Builds an assets folder in the temporary directory that links to the shipped one, apart from
  // PacksList.json. Configs has to be a real folder, because a link to it would leave no room for
  // a different list inside. The list itself must not be linked either: writing through the link
  // would overwrite the shipped file.
  explicit PackFixture(const std::string& packList) {
    std::string t = (fs::temp_directory_path() / "sm-packs-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer it is given, so it needs a writable string and
    // not a literal.
    root_ = mkdtemp(t.data());
    fs::path src = SM_SOURCE_ASSETS;
    for (auto& e : fs::directory_iterator(src))
      if (e.path().filename() != "Configs")
        fs::create_directory_symlink(e.path(), root_ / e.path().filename());
    fs::create_directory(root_ / "Configs");
    for (auto& e : fs::directory_iterator(src / "Configs"))
      if (e.path().filename() != "PacksList.json")
        fs::create_symlink(e.path(), root_ / "Configs" / e.path().filename());
    // The unnamed stream is closed at the end of this statement, so the list is on disk before a
    // game is started on the folder.
    std::ofstream(root_ / "Configs" / "PacksList.json") << packList;
  }
  // remove_all deletes symbolic links without following them, so the shipped assets stay. A test
  // declares its fixture before its Harness, so the game is gone by the time the folder is.
  ~PackFixture() { fs::remove_all(root_); }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

// Four cards lie three steps apart from first to last, so in scroll positions they stand at 0,
// 1/3, 2/3 and 1. The expected numbers in the tests that use this list come from there.
const char* kFourPacks = R"({"list":[{"PackNumber":1,"PackName":"Animals"},
  {"PackNumber":2,"PackName":"Farm"},{"PackNumber":3,"PackName":"Sea"},
  {"PackNumber":4,"PackName":"Vehicles"}]})";

// A missing object counts as not visible, just like one that is switched off itself or through a
// parent.
bool Visible(Harness& game, const std::string& name) {
  auto* go = game.find(name);
  return go && go->activeInHierarchy();
}

// Needs the menu scene to be loaded, as neither the object nor its component is checked for null.
// It looks the scroller up afresh on each call, so it also works after the menu has been rebuilt.
ScrollRect& Scroller(Harness& game) {
  return *game.find("PackScroller")->GetComponent<ScrollRect>();
}
}  // namespace

// The list is given as 3, 1, 2 so that file order and pack order differ; the cards must follow
// PackNumber. Their order is checked on the screen too, by x growing from card to card.
TEST(MenuPacks, CardsStandInPackOrderWithTheirCaptions) {
  PackFixture packs(R"({"list":[{"PackNumber":3,"PackName":"Sea"},
    {"PackNumber":1,"PackName":"Animals"},{"PackNumber":2,"PackName":"Farm"}]})");
  Harness game({.assetsRoot = packs.root()});
  ASSERT_TRUE(RunToMenu(game));
  const char* expected[] = {"Animals", "Farm", "Sea"};
  float lastX = -1e9f;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    auto* card = game.find("PackButton" + std::to_string(k));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Find("Caption")->GetComponent<Text>()->text, expected[k]);
    EXPECT_EQ(card->GetComponent<Image>()->picture->path,
              std::string("Textures/MenuButtons/") + expected[k]);
    float x = game.screenOf(*card).x;
    EXPECT_GT(x, lastX);
    lastX = x;
  }
  EXPECT_EQ(game.find("PackButton3"), nullptr);
}

TEST(MenuPacks, ArrowStepsLandOnACardFromAnywhere) {
  PackFixture packs(kFourPacks);
  // The expected positions fit this rule: go to the nearest card, halves upwards, add the offset,
  // then stay within 0 and 1. From 0.5, which is 1.5 cards, the nearest is card 2, so +1 gives
  // card 3 at 1 and -1 gives card 1 at 1/3. From 0.2, or 0.6 cards, +1 gives card 2 at 2/3.
  struct Case {
    float from;
    int offset;
    float to;
  } cases[] = {{0.5f, 1, 1.f},    {0.5f, -1, 1 / 3.f}, {1.f, 1, 1.f},       {0.f, -1, 0.f},
               {0.f, 1, 1 / 3.f}, {0.2f, 1, 2 / 3.f},  {0.9f, -1, 2 / 3.f}, {1.f, -5, 0.f}};
  Harness game({.assetsRoot = packs.root()});
  ASSERT_TRUE(RunToMenu(game));
  auto* scroller = game.find<MenuScrollController>();
  scroller->endSteps = 0;  // the stepping rule itself, on a scroller free to reach its ends
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " by " << c.offset);
    Scroller(game).SetHorizontalNormalizedPosition(c.from);  // where a finger left it
    long clicks = Count(game.sounds(), "Sounds/pickItem003");
    scroller->Scroll(c.offset);
    EXPECT_NEAR(Scroller(game).horizontalNormalizedPosition(), c.to, 1e-5);
    // The click is expected even where the step moves nothing, as in the case that starts at 1 and
    // goes right.
    EXPECT_EQ(Count(game.sounds(), "Sounds/pickItem003"), clicks + 1);
  }
}

TEST(MenuPacks, BothEndViewsAreFullAndArrowsStepOnTapAndHideAtTheirEnds) {
  PackFixture packs(kFourPacks);
  Harness game({.assetsRoot = packs.root()});
  ASSERT_TRUE(RunToMenu(game));
  float view = game.find("PackScroller")->size().x;
  // Three whole cards, the first three or the last three: never an empty slot at an end.
  auto full = [&](int first) {
    for (int k = first; k < first + 3; ++k) {
      SCOPED_TRACE(k);
      auto* card = game.find("PackButton" + std::to_string(k));
      // Positions are measured from the middle of the view, so a card's outer edge is its distance
      // from the middle plus half its width. One unit is allowed for rounding.
      EXPECT_LE(std::fabs(card->position().x) + card->size().x / 2, view / 2 + 1)
          << "wholly inside the view";
    }
  };
  // The menu opens with card 1 in the middle, not card 0: at position 0 the first card would stand
  // in the middle with an empty slot to its left.
  EXPECT_NEAR(Scroller(game).horizontalNormalizedPosition(), 1 / 3.f, 1e-5);
  full(0);
  EXPECT_FALSE(Visible(game, "LeftArrow")) << "the left end is in view";
  ASSERT_TRUE(Visible(game, "RightArrow"));
  game.tap(game.find("LeftArrow"));  // hidden: nothing moves
  EXPECT_NEAR(Scroller(game).horizontalNormalizedPosition(), 1 / 3.f, 1e-5);
  game.tap(game.find("RightArrow"));
  EXPECT_NEAR(Scroller(game).horizontalNormalizedPosition(), 2 / 3.f, 1e-5);
  // At 2/3 card 2 is in the middle, so cards 1 to 3 fill the view. With four packs, one tap leads
  // from one resting end to the other.
  full(1);
  EXPECT_FALSE(Visible(game, "RightArrow")) << "no right arrow at the right end";
  EXPECT_TRUE(Visible(game, "LeftArrow"));
  game.find<MenuScrollController>()->Scroll(5);  // past the end: stays there, three in view
  EXPECT_NEAR(Scroller(game).horizontalNormalizedPosition(), 2 / 3.f, 1e-5);
  // Straight back to the left end: the right arrow returns, so the child is never stuck.
  game.find<MenuScrollController>()->Scroll(-3);
  EXPECT_NEAR(Scroller(game).horizontalNormalizedPosition(), 1 / 3.f, 1e-5);
  EXPECT_FALSE(Visible(game, "LeftArrow"));
  EXPECT_TRUE(Visible(game, "RightArrow"));
}

TEST(MenuPacks, AReleaseSettlesOnTheNearestCardAndAFlingGoesOneCardAtMost) {
  Harness game;  // the shipped packs, three cards in view: resting from the second to the last
  ASSERT_TRUE(RunToMenu(game));
  // Steps are counted between cards, so there is one fewer than there are packs: five packs give
  // four steps of 0.25.
  const int last = static_cast<int>(ShippedPacks().size()) - 1;  // steps across the pack list
  ASSERT_GE(last, 4) << "room for the cases' steps";
  const float step = 1.f / static_cast<float>(last);
  // A drag of 220 pixels is about two thirds of a card, so a card is roughly 330 pixels. The 150
  // pixel swipe is therefore less than half a card, and it is its speed, three steps instead of
  // thirty, that takes it to the next one. A negative `to` means that the exact card is left open.
  struct Case {
    const char* name;
    int from;  // cards from the left end
    float dx;  // screen pixels, right to left is negative
    int steps;
    int to;
  } cases[] = {{"a slow drag of a third of a card", 2, -90, 30, 2},
               {"a slow drag of two thirds of a card", 2, -220, 30, 3},
               {"a quick 150 px swipe", 2, -150, 3, 3},
               {"a quick swipe the other way", 3, 150, 3, 2},
               {"a long quick swipe", 1, -700, 4, -1},
               {"a drag past the left end", 1, 400, 20, 1},
               {"a quick swipe past the right end", last - 1, -400, 3, last - 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the start by hand, so no case depends on where the one before it came to rest.
    Scroller(game).SetHorizontalNormalizedPosition(step * static_cast<float>(c.from));
    game.runFrames(2);
    Vec2 at = game.screenOf(*game.find("PackScroller"));
    at.y += 40;
    game.dragScreen(at, {at.x + c.dx, at.y}, c.steps);
    game.runFor(1.5);
    float p = Scroller(game).horizontalNormalizedPosition();
    if (c.to < 0) {
      // However long the swipe, it ends on a card, one step past its last position at most.
      EXPECT_NEAR(p / step, std::round(p / step), 1e-3) << p;
      continue;
    }
    EXPECT_NEAR(p, step * static_cast<float>(c.to), 1e-3);
  }
}

// Every card of the pack list, in its order, comes to the middle of the view: arrow tap by arrow
// tap to the right end, then drag by drag back to the left end, on a wide window (three cards
// in view, the end ones beside the middle) and on a phone held upright (one card in view).
TEST(MenuPacks, ArrowsAndDragsWalkEveryCardWideAndUpright) {
  const std::vector<std::string> packs = ShippedPacks();
  const int n = static_cast<int>(packs.size());
  // On the wide window the end cards rest beside the middle, so the middle runs from card 1 to n -
  // 2; with six packs that is 1 to 4. Upright, one card fills the view, and the middle runs over
  // the whole list.
  struct Shape {
    const char* name;
    int width, height;
    int firstMiddle, lastMiddle;  // the cards that may stand in the middle
  } shapes[] = {{"wide", 1920, 1080, 1, n - 2}, {"upright", 1080, 1920, 0, n - 1}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Harness game({.width = shape.width, .height = shape.height});
    ASSERT_TRUE(RunToMenu(game));
    // The card nearest the middle of the screen, by its number from the left.
    auto middle = [&] {
      int best = -1;
      float nearest = 1e9f;
      for (int k = 0; k < n; ++k) {
        GameObject* card = game.find("PackButton" + std::to_string(k));
        if (!card) continue;
        Rect r = game.engine().ScreenRectOf(*card);
        float off = std::fabs(r.x + r.w / 2 - static_cast<float>(shape.width) / 2);
        // The strict comparison keeps the left card if two are equally near.
        if (off < nearest) nearest = off, best = k;
      }
      return best;
    };
    for (int k = 0; k < n; ++k) {
      GameObject* card = game.find("PackButton" + std::to_string(k));
      ASSERT_TRUE(card) << k;
      EXPECT_EQ(card->GetComponent<Image>()->picture->path, "Textures/MenuButtons/" + packs[k]);
    }
    EXPECT_EQ(game.find("PackButton" + std::to_string(n)), nullptr);
    ASSERT_EQ(middle(), shape.firstMiddle);
    // The arrow must be visible before each tap, and half a second lets the cards arrive before
    // the middle one is read. The assertion on the exact card catches a tap that skips one as well
    // as a tap that does nothing.
    for (int k = shape.firstMiddle + 1; k <= shape.lastMiddle; ++k) {
      ASSERT_TRUE(Visible(game, "RightArrow")) << "before card " << k;
      game.tap(game.find("RightArrow"));
      game.runFor(0.5);
      ASSERT_EQ(middle(), k);
    }
    EXPECT_FALSE(Visible(game, "RightArrow")) << "the last card is in view";
    // The two window shapes draw the cards at different sizes, so the drag is measured from a card
    // as it appears on this screen.
    const float cardWidth =
        game.engine().ScreenRectOf(*game.find("PackButton" + std::to_string(middle()))).w;
    for (int k = shape.lastMiddle - 1; k >= shape.firstMiddle; --k) {
      Vec2 at = game.screenOf(*game.find("PackScroller"));
      // Seven tenths of a card is past the halfway point, so the release settles on the next card
      // to the left. Spread over 30 steps, the drag is slow enough not to depend on a fling.
      game.dragScreen(at, {at.x + cardWidth * 0.7f, at.y}, 30);  // a slow drag to the right
      game.runFor(1.5);
      ASSERT_EQ(middle(), k);
    }
    EXPECT_FALSE(Visible(game, "LeftArrow")) << "the first card is in view";
    EXPECT_TRUE(Visible(game, "RightArrow"));
  }
}

TEST(MenuPacks, TheArrowsStandBesideTheCardsAndTheCardsStopAtTheView) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  GameObject* view = game.find("PackScroller");
  ASSERT_NE(view->GetComponent<RectMask2D>(), nullptr);
  float edge = view->position().x + view->size().x / 2;
  for (const char* arrow : {"LeftArrow", "RightArrow"}) {
    SCOPED_TRACE(arrow);
    GameObject* a = game.find(arrow);
    // The arrow's inner edge is its distance from the middle less half its width. Taking the
    // absolute value lets one check serve the left arrow, at a negative x, and the right one.
    EXPECT_GE(std::fabs(a->position().x) - a->size().x / 2, edge) << "over no card";
  }
  // The fourth card waits beyond the right edge: neither seen nor tapped there.
  GameObject* hidden = game.find("PackButton3");
  float left = hidden->position().x - hidden->size().x / 2;
  // These two bounds make the tap below meaningful. The card has to begin at the view's edge or
  // shortly after it, so that a point 40 units into the card is on the card and yet outside the
  // view.
  ASSERT_GT(left, edge - 1);
  ASSERT_LT(left, edge + 100);
  game.tapAt(game.screenOf(Vec3{left + 40, hidden->position().y + 150, 0}));
  game.frame();
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  EXPECT_TRUE(MainMenuController::globalPackName.empty()) << "no pack was started";
}

TEST(MenuPacks, AFingerDragScrollsTheCards) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  auto from = game.screenOf(*game.find("PackButton1"));
  // The drag starts on a card, so the same finger could have been taken for a tap on it; the scene
  // check below tells the two apart.
  game.dragScreen(from, {from.x - 500, from.y}, 10);
  game.runFrames(5);
  EXPECT_GT(Scroller(game).horizontalNormalizedPosition(), 0.05f);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1) << "a drag is not a tap";
}

TEST(MenuPlay, TheJingleComesBeforeTheBoardUnlessTheSoundIsOff) {
  // Sound is on for mode 1 alone. Modes 0 and 2 both stand for silence here, and then there is no
  // jingle to wait for.
  struct Case {
    int soundMode;
    bool jingle;
  } cases[] = {{1, true}, {0, false}, {2, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.soundMode);
    Harness game;
    // Stored before the menu is reached, so that the menu starts with this mode.
    PlayerPrefs::SetInt("soundMode", c.soundMode);
    ASSERT_TRUE(RunToMenu(game));
    // Taken after the menu has loaded, so its own pictures are not counted as the pack's.
    const size_t decoded = Assets::decodedCount();
    game.tap(game.find("PackButton2"));
    EXPECT_EQ(MainMenuController::globalPackName, "Sea");
    // The jingle's second decodes the board's pictures; without it the board decodes its own
    // as it opens, and nothing may decode them a second time beside it.
    Assets::WaitForPrefetch();
    if (c.jingle)
      EXPECT_GT(Assets::decodedCount(), decoded);
    else
      EXPECT_EQ(Assets::decodedCount(), decoded)
          << "the pack decoded ahead of a board that opens at once";
    if (c.jingle) {
      double length = Assets::LoadClip("Sounds/bell03")->length;
      EXPECT_TRUE(Visible(game, "LoadingPanel"));
      EXPECT_EQ(Count(game.sounds(), "Sounds/bell03"), 1);
      // The two runs close in on the jingle's end: 0.1 seconds before it the menu must still be
      // active, and 0.1 seconds after it the board must be.
      game.runFor(length - 0.1);
      EXPECT_EQ(SceneManager::activeSceneIndex(), 1) << "the board waits for the jingle";
      game.runFor(0.2);
      EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
    } else {
      game.frame();
      EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
      EXPECT_EQ(Count(game.sounds(), "Sounds/bell03"), 0);
    }
  }
}

TEST(MenuPlay, TheFullScreenLoadingPanelIsNotKeptOnceTheBoardIsUp) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  // Weak pointers watch the pictures without keeping them alive, so they expire when the game
  // drops its last reference. A shared pointer here would itself keep the panel's picture and make
  // the test fail.
  std::weak_ptr<const Picture> panel = game.find("LoadingPanel")->GetComponent<Image>()->picture;
  std::weak_ptr<const Picture> card = game.find("PackButton0")->GetComponent<Image>()->picture;
  // An empty weak pointer also reports itself expired, so this makes sure that there was a picture
  // to release.
  ASSERT_FALSE(panel.expired());
  game.tap(game.find("PackButton0"));
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
  game.runFrames(2);
  EXPECT_TRUE(panel.expired()) << "shown once, as the menu hands over";
  EXPECT_FALSE(card.expired()) << "the menu's other pictures stay for the way back";
}

TEST(MenuMusic, ThemeStartsOnceAndIsNotRestartedOnComingBack) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_EQ(Count(game.sounds(), "Music/DarkRed"), 1);
  // The fallback of -1 shows that the value was really stored: a first run writes 1 for both
  // modes.
  EXPECT_EQ(PlayerPrefs::GetInt("soundMode", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("musicMode", -1), 1);
  // Goes to the board and back three times. The frames after each call give the scene change time
  // to take place; a theme restarted on any return would raise the count above 1.
  for (int i = 0; i < 3; ++i) {
    SceneManager::LoadScene(2);
    game.runFrames(3);
    SceneManager::LoadScene(1);
    game.runFrames(3);
  }
  EXPECT_EQ(Count(game.sounds(), "Music/DarkRed"), 1);
}

TEST(MenuMusic, WithTheMusicOffTheThemeWaitsForTheSwitch) {
  // 0 and 3 both count as off, and one tap on the switch must bring either of them to 1.
  for (int stored : {0, 3}) {
    SCOPED_TRACE(stored);
    Harness game;
    PlayerPrefs::SetInt("musicMode", stored);
    ASSERT_TRUE(RunToMenu(game));
    EXPECT_EQ(Count(game.sounds(), "Music/DarkRed"), 0);
    game.tap(game.find("SettingsButton"));
    game.tap(game.find("MusicSwitch"));
    EXPECT_EQ(Count(game.sounds(), "Music/DarkRed"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("musicMode"), 1);
  }
}

TEST(MenuWindows, TheNoInternetMessageShowsAndCloses) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  MainMenuController::current->InternetNOtFoun();
  game.frame();
  auto* window = game.find("MessageWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Find("Card/Text")->GetComponent<Text>()->text,
            "No internet connection. Please check your network and try again.");
  game.tap(window->Find("Card/Close"));
  game.frame();
  // The window is removed on closing, not just hidden, so the lookup itself has to come back
  // empty.
  EXPECT_EQ(game.find("MessageWindow"), nullptr);
}

TEST(MenuWindows, TheQuitWindowAsksBeforeQuitting) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  game.engine().KeyDown(Key::Escape);
  game.frame();
  ASSERT_TRUE(Visible(game, "ExitWindow"));
  EXPECT_EQ(game.find("Question")->GetComponent<Text>()->text, "Do you want to leave the game?");
  EXPECT_EQ(game.find("LeaveText")->GetComponent<Text>()->text, "Leave");
  // Leaving is the worded button below the big play button, not up in a corner.
  EXPECT_GT(game.screenOf(*game.find("Yes")).y, game.screenOf(*game.find("No")).y);
  // Every way of saying "stay": the play button, Escape again, a tap beside the card, a tap on
  // the card's own paper.
  const std::vector<std::function<void()>> stays = {[&] { game.tap(game.find("No")); },
                                                    [&] {
                                                      game.engine().KeyDown(Key::Escape);
                                                      game.frame();
                                                    },
                                                    [&] {
                                                      game.tapAt({20, 400});
                                                    }};
  for (size_t i = 0; i < stays.size(); ++i) {
    SCOPED_TRACE(i);
    // The first round uses the window that Escape opened above. The later rounds find it closed by
    // the round before and open it with the button.
    if (!Visible(game, "ExitWindow")) game.tap(game.find("QuitButton"));
    ASSERT_TRUE(Visible(game, "ExitWindow"));
    game.tapAt(game.screenOf(*game.find("Question")));
    EXPECT_TRUE(Visible(game, "ExitWindow")) << "a tap on the card is no answer";
    stays[i]();
    EXPECT_FALSE(Visible(game, "ExitWindow"));
    EXPECT_FALSE(Application::quitRequested());
  }
  game.tap(game.find("QuitButton"));
  ASSERT_TRUE(Visible(game, "ExitWindow"));
  game.tap(game.find("Yes"));
  EXPECT_TRUE(Application::quitRequested());
}

TEST(MenuPacks, AnArrowStepRightAfterAFlingLandsOnACard) {
  PackFixture packs(kFourPacks);
  Harness game({.assetsRoot = packs.root()});
  ASSERT_TRUE(RunToMenu(game));
  // A quick swipe to the left sets the cards coasting; the arrow is tapped while they move.
  Scroller(game).SetHorizontalNormalizedPosition(0);
  auto from = game.screenOf(*game.find("PackButton1"));
  game.dragScreen(from, {from.x - 400, from.y}, 4);
  float flung = Scroller(game).horizontalNormalizedPosition();
  ASSERT_GT(flung, 0.05f);
  // The fling has to leave room for one more step before the right end at 2/3, or the arrow would
  // have nothing to do.
  ASSERT_LT(flung, 2 / 3.f);
  game.tap(game.find("RightArrow"));
  game.runFor(1.5);
  // Three steps span the four cards, so multiplying by 3 gives the card number: 2/3 becomes 2.
  float p = Scroller(game).horizontalNormalizedPosition() * 3;
  EXPECT_NEAR(p, std::round(p), 1e-4) << "the cards stop on a card, not between two";
  EXPECT_LT(p, 3 - 1e-4) << "the fling does not carry the cards on to the end";
}

TEST(MenuPacks, ArrowsHideOnlyWithinTheEdgesOfTheRange) {
  PackFixture packs(kFourPacks);
  // Four cards rest from 1/3 (the first three in view) to 2/3 (the last three).
  struct Case {
    float at;
    bool left, right;
  } cases[] = {{1 / 3.f, false, true}, {0.38f, false, true}, {0.39f, true, true},
               {0.5f, true, true},     {0.61f, true, true},  {0.62f, true, false},
               {2 / 3.f, true, false}};
  Harness game({.assetsRoot = packs.root()});
  ASSERT_TRUE(RunToMenu(game));
  for (auto& c : cases) {
    SCOPED_TRACE(c.at);
    Scroller(game).SetHorizontalNormalizedPosition(c.at);
    // The arrows follow the position during a frame, so setting the position alone would leave
    // them as they were.
    game.frame();
    EXPECT_EQ(Visible(game, "LeftArrow"), c.left);
    EXPECT_EQ(Visible(game, "RightArrow"), c.right);
  }
}

TEST(MenuWindows, EscapeWhileABoardLoadsOpensNoQuitWindow) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  game.tap(game.find("PackButton0"));
  // With the sound on, the jingle holds the board back, and that gives a moment in which Escape
  // can arrive during loading.
  ASSERT_TRUE(Visible(game, "LoadingPanel"));
  game.engine().KeyDown(Key::Escape);
  game.frame();
  EXPECT_FALSE(Visible(game, "ExitWindow"));
  EXPECT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
}

// A game that cannot end itself (a page's tab) has no door out: Escape opens no quit window.
TEST(MenuWindows, WhereTheGameCannotQuitEscapeOpensNoQuitWindow) {
  Harness game({.canQuit = false});
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_FALSE(Visible(game, "QuitButton"));
  game.engine().KeyDown(Key::Escape);
  game.frame();
  EXPECT_FALSE(Visible(game, "ExitWindow")) << "a quit window that could only fail";
  EXPECT_FALSE(Application::quitRequested());
}

TEST(MenuPlay, AMissingJingleOpensTheBoardAtOnce) {
  // The game's assets without "bell03".
  std::string t = (fs::temp_directory_path() / "sm-nojingle-XXXXXX").string();
  // Same approach as PackFixture, for the Sounds folder: a real folder with links to its files.
  // Comparing the stem leaves the jingle out whatever its file extension is.
  fs::path root = mkdtemp(t.data());
  fs::path src = SM_SOURCE_ASSETS;
  for (auto& e : fs::directory_iterator(src))
    if (e.path().filename() != "Sounds") fs::create_symlink(e.path(), root / e.path().filename());
  fs::create_directory(root / "Sounds");
  for (auto& e : fs::directory_iterator(src / "Sounds"))
    if (e.path().stem() != "bell03")
      fs::create_symlink(e.path(), root / "Sounds" / e.path().filename());
  {
    // The inner block ends the game before the folder it reads from is deleted.
    Harness game({.assetsRoot = root.string()});
    ASSERT_TRUE(RunToMenu(game));
    game.tap(game.find("PackButton0"));
    game.frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 2) << "no jingle to wait for";
    auto log = game.logLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](auto& l) {
      return l.find("Sound not found: Sounds/bell03") != std::string::npos;
    }));
  }
  fs::remove_all(root);
}

TEST(MenuScene, ReloadBuildsAFreshMenuUnderTheSameController) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  auto* global = GlobalController::current.get();
  float start = Scroller(game).horizontalNormalizedPosition();
  game.find<MenuScrollController>()->Scroll(2);
  // Makes sure that the scroller really moved; otherwise finding it at its start after the reload
  // would prove nothing.
  ASSERT_NE(Scroller(game).horizontalNormalizedPosition(), start);
  MainMenuController::current->ReloadScene();
  game.runFrames(2);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  ASSERT_NE(MainMenuController::current.get(), nullptr);
  EXPECT_EQ(Scroller(game).horizontalNormalizedPosition(), start) << "a menu built anew";
  // The menu controller belongs to the scene and is built again, while the global one must be the
  // same object as before the reload. The counts below also rule out a second copy of either.
  EXPECT_EQ(GlobalController::current.get(), global);
  EXPECT_EQ(game.findAll<MainMenuController>().size(), 1u);
  EXPECT_EQ(game.findAll<GlobalController>().size(), 1u);
  EXPECT_EQ(Count(game.sounds(), "Music/DarkRed"), 1) << "the theme plays on";
}

TEST(MenuTitle, WellDoneGreetsOnlyAChildBackFromAFinishedBoard) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_TRUE(Visible(game, "MenuTitle"));
  EXPECT_EQ(game.find("MenuTitle")->GetComponent<Text>()->text, "Choose a game");
  EXPECT_FALSE(Visible(game, "CongratulationText")) << "no \"Well done!\" before any board";
  auto finish = [&] {
    // Finishes a board by dragging the items to their stencils; an item without a stencil is
    // passed over.
    for (auto* it : game.findAll<ItemController>())
      if (GameObject* stencil = it->stencilTransform.get())
        game.drag(&it->gameObject(), stencil->position());
  };
  // Each board: finished or not; then, with `next`, a new one from its next button left as it
  // came.
  auto toBoardAndHome = [&](bool finished, bool next) {
    // Starts from the menu and ends there, so the calls can follow one another in one game. A
    // failed ASSERT in here leaves this lambda but not the test around it.
    game.tap(game.find("PackButton0"));
    ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
    game.runFrames(2);
    if (finished) finish();
    if (next) {
      ASSERT_TRUE(game.runUntil([&] { return Visible(game, "NextButton"); }, 20));
      // Keeps hold of the finished board's controller, so that the new board is recognised by
      // having a different one. The wait also passes over a moment with no controller at all.
      Ref<GameController> done = GameController::current;
      game.tap(game.find("NextButton"));
      ASSERT_TRUE(game.runUntil(
          [&] { return GameController::current && GameController::current != done; }));
      game.runFrames(2);
    }
    game.tap(game.find("HomeButton"));
    ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 1; }));
    game.runFrames(2);
  };
  toBoardAndHome(false, false);
  EXPECT_FALSE(Visible(game, "CongratulationText")) << "home from a board with nothing placed";
  EXPECT_TRUE(Visible(game, "MenuTitle"));
  toBoardAndHome(true, false);
  EXPECT_TRUE(Visible(game, "CongratulationText"));
  EXPECT_EQ(game.find("CongratulationText")->GetComponent<Text>()->text, "Well done!");
  EXPECT_FALSE(Visible(game, "MenuTitle"));
  // The greeting depends on the board the child comes home from: a finished one followed by an
  // untouched one gives the usual title again.
  toBoardAndHome(true, true);
  EXPECT_FALSE(Visible(game, "CongratulationText"))
      << "home from the new board left unfinished after a finished one";
  EXPECT_TRUE(Visible(game, "MenuTitle"));
}

TEST(MenuScene, BackgroundsAndShadesCoverEveryWindowShapeWhileTheLayoutStays) {
  struct Case {
    int w, h;
  } cases[] = {{1920, 1080}, {1440, 1080}, {2400, 1080}, {1000, 1000}};
  auto covers = [](GameObject* go, int w, int h) {
    // Works out the object's rectangle from its centre and scaled size, turns it into screen
    // pixels and asks that it reach all four window edges within half a pixel. For 1920x1080 that
    // means a left edge at 0.5 or less and a right edge at 1919.5 or more.
    Vec3 p = go->position(), s = go->lossyScale();
    Vec2 size{go->size().x * s.x, go->size().y * s.y};
    Rect r = Camera::WorldToScreenRect({p.x - size.x / 2, p.y - size.y / 2, size.x, size.y});
    return r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= w - 0.5f && r.y + r.h >= h - 0.5f;
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Harness game({.width = c.w, .height = c.h});
    ASSERT_TRUE(RunToMenu(game));
    EXPECT_TRUE(covers(game.find("Background"), c.w, c.h));
    game.tap(game.find("QuitButton"));
    EXPECT_TRUE(covers(game.find("ExitWindow"), c.w, c.h));
    // The cards keep their places on the canvas whatever the window's shape.
    EXPECT_NEAR(game.find("PackButton1")->position().x, 0, 1);
    // The quit window is closed first, so that the tap on the card can start a board.
    game.tap(game.find("No"));
    game.tap(game.find("PackButton0"));
    ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
    game.runFrames(2);
    EXPECT_TRUE(covers(game.find("Background"), c.w, c.h)) << "the board's background too";
  }
}
