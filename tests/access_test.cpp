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

}  // namespace
