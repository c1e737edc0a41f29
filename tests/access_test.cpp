// Every child can play: drops forgiven as a child lets go, on a phone as on a desktop; a board
// played by taps alone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/headless/harness.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "play/BalloonController.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "shell/ChildAge.h"
#include "shell/MainMenuController.h"
#include "tests/game_steps.h"

using namespace engine;

namespace {

// A phone's page upright (390 × 844 CSS pixels at 3 pixels each) and a laptop's window.
struct ScreenOf {
  const char* name;
  int width, height;
  float pixelsPerPoint;
};
constexpr ScreenOf kPhone{"phone 390x844 @3", 1170, 2532, 3};
constexpr ScreenOf kLaptop{"desktop 1280x800", 1280, 800, 1};

// Points (CSS pixels) per millimetre on a phone: 160 to the inch, as phones lay pages out.
constexpr float kPointsPerMm = 160 / 25.4f;

// The game as shipped on that screen, a board of animals open for a child of `age`.
struct Board {
  Board(ScreenOf screen, int age, std::uint64_t seed = 1)
      : game({.seed = seed,
              .width = screen.width,
              .height = screen.height,
              .pixelsPerPoint = screen.pixelsPerPoint}) {
    ok = RunToMenu(game);
    ChildAge::Set(age);
    MainMenuController::globalPackName = "Animals";
    SceneManager::LoadScene(2);
    ok = ok && game.runUntil(
                   [] { return SceneManager::activeSceneIndex() == 2 && GameController::current; });
    game.runFrames(2);
  }
  std::vector<ItemController*> items() {
    std::vector<ItemController*> out;
    for (auto* it : game.findAll<ItemController>())
      if (it->gameObject().activeInHierarchy()) out.push_back(it);
    return out;
  }
  Harness game;
  bool ok = false;
};

// ------------------------------------------------------------------ forgiving drops

// A picture let go beside its silhouette, towards the middle of the screen, by a share of the
// silhouette's width or by millimetres on the screen: taken where the drop still means it.
TEST(ForgivingDrops, APictureLetGoBesideItsSilhouetteIsTakenWhereItStillMeansIt) {
  struct Row {
    ScreenOf screen;
    float share, mm;  // the offset: a share of the silhouette's width, else millimetres
    bool takenAt2, takenAt5;
  };
  const Row rows[] = {
      // Half the silhouette covered is taken at every age, on the phone as on the desktop.
      {kPhone, 0.5f, 0, true, true},
      {kLaptop, 0.5f, 0, true, true},
      // Nearer than a five-year-old's fingertip (8 mm).
      {kPhone, 0, 7, true, true},
      // Within a two-year-old's fingertip (12 mm), not a five-year-old's.
      {kPhone, 0, 11, true, false},
      // Beyond every fingertip, the silhouette hardly covered.
      {kPhone, 0, 15, false, false},
      // On the desktop's larger silhouettes a third covered is enough for a two-year-old only.
      {kLaptop, 0.65f, 0, true, false},
      {kLaptop, 0.85f, 0, false, false},
  };
  for (const Row& row : rows) {
    for (int age : {2, 5}) {
      SCOPED_TRACE(std::string(row.screen.name) + ", age " + std::to_string(age) + ", offset " +
                   (row.share > 0 ? std::to_string(row.share) + " of the width"
                                  : std::to_string(row.mm) + " mm"));
      Board b(row.screen, age);
      ASSERT_TRUE(b.ok);
      ItemController& it = *b.items().at(0);
      GameObject& shadow = *it.stencilTransform;
      const float pointsPerUnit = Camera::Scale() / row.screen.pixelsPerPoint;
      const float widthPoints = shadow.worldRect().w * pointsPerUnit;
      // The rows are chosen for silhouettes of the size these screens show.
      if (row.screen.pixelsPerPoint > 1)
        ASSERT_TRUE(widthPoints > 60 && widthPoints < 125) << widthPoints << " points across";
      else
        ASSERT_TRUE(widthPoints > 150 && widthPoints < 260) << widthPoints << " points across";
      const float offset =
          row.share > 0 ? row.share * shadow.worldRect().w : row.mm * kPointsPerMm / pointsPerUnit;
      Vec3 target = shadow.position();
      const float towardsMiddle = target.x > 0 ? -1.f : 1.f;
      // The finger carries the picture up and left of itself by the item's offset.
      Vec3 release{target.x + towardsMiddle * offset + it.offset, target.y - it.offset, 0};
      b.game.drag(&it.gameObject(), release);
      b.game.runFrames(2);
      EXPECT_EQ(it.InFunMode(), age == 2 ? row.takenAt2 : row.takenAt5);
    }
  }
}

// ------------------------------------------------------------------ taps only

bool BalloonsRise(Harness& game) {
  return !game.findAll<BalloonController>().empty();
}

// A whole board played with taps alone, on the phone upright and on the desktop: a picture
// tapped lifts and glows, a tap on a wrong silhouette is a wrong drop, a tap on open board puts
// it down, a tap on its own silhouette sends it there. Balloons, then the next board.
TEST(TapToPlace, AWholeBoardPlayedByTapsEndsInBalloonsAndTheNextBoard) {
  for (ScreenOf screen : {kPhone, kLaptop}) {
    SCOPED_TRACE(screen.name);
    Board b(screen, 0);
    ASSERT_TRUE(b.ok);
    Harness& game = b.game;
    auto items = b.items();
    ASSERT_GE(items.size(), 2u);
    auto glowing = [](ItemController& it) {
      auto* glow = it.gameObject().Find("Glow");
      return glow && glow->activeInHierarchy();
    };

    ItemController& first = *items[0];
    const Vec3 rest = first.gameObject().position();
    game.tap(&first.gameObject());
    EXPECT_TRUE(glowing(first));
    EXPECT_EQ(first.gameObject().position(), rest);  // lifted where it rests
    // Another picture's silhouette: it shakes with the wrong sound, the picture stays.
    const long wrongBefore = Count(game.sounds(), "Sounds/carWheel01");
    game.tapAt(game.screenOf(items[1]->stencilTransform->position()));
    game.runFrames(30);
    EXPECT_FALSE(first.InFunMode());
    EXPECT_FALSE(glowing(first));
    EXPECT_EQ(Count(game.sounds(), "Sounds/carWheel01"), wrongBefore + 1);
    // Lifted again, and put down on open board (the screen's middle edge, far from all).
    game.tap(&first.gameObject());
    EXPECT_TRUE(glowing(first));
    game.tapAt({4, static_cast<float>(Screen::height()) / 2});
    EXPECT_FALSE(glowing(first));
    EXPECT_FALSE(first.InFunMode());

    for (ItemController* it : items) {
      game.tap(&it->gameObject());
      game.tapAt(game.screenOf(it->stencilTransform->position()));
      // It flies there and is placed, as by a drop.
      ASSERT_TRUE(game.runUntil([&] { return it->InFunMode(); }, 2));
    }
    EXPECT_TRUE(game.runUntil([&] { return BalloonsRise(game); }, 3));
    const long boards = Count(game.analyticsEvents(), "LoadScene:Game");
    EXPECT_TRUE(game.runUntil(
        [&] { return Count(game.analyticsEvents(), "LoadScene:Game") == boards + 1; }, 20));
  }
}

}  // namespace
