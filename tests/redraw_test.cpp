// Frames that redraw only what changed must show exactly what a full redraw shows.
#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/headless/harness.h"
#include "platform/prefs.h"
#include "platform/sdl/frontend.h"
#include "play/ItemController.h"

using namespace engine;

namespace {
struct DrawnGame {
  Harness h{[] {
    HarnessOptions o;
    o.draw = true;
    o.width = 960;
    o.height = 540;
    return o;
  }()};
  std::unique_ptr<Frontend> fe = MakeSdlFrontend({.headless = true, .width = 960, .height = 540});
  DrawnGame() { h.engine().SetFrontend(fe.get()); }
  ~DrawnGame() { h.engine().SetFrontend(nullptr); }
  std::vector<std::uint8_t> Pixels() { return fe->renderer().ReadPixels().value().rgba; }
  // The same state drawn from scratch: a frame that lets no time pass.
  std::vector<std::uint8_t> FullRedraw() {
    h.engine().Invalidate();
    h.frame(0);
    return Pixels();
  }
};
}  // namespace

TEST(PartialRedraw, ShowsWhatAFullRedrawShowsWhileAFingerDragsAndItemsSnapIn) {
  DrawnGame g;
  g.h.start([] { RegisterGame(); });
  ASSERT_TRUE(g.h.runUntil([] { return SceneManager::activeSceneIndex() == 1; }));
  g.h.runFor(0.5);
  g.h.tap(g.h.find("PackButton0"));
  ASSERT_TRUE(g.h.runUntil([] { return SceneManager::activeSceneIndex() == 2; }, 5));
  g.h.runFor(0.5);
  auto items = g.h.findAll<ItemController>();
  ASSERT_GE(items.size(), 2u);

  long before = g.h.engine().framesDrawn();
  Vec2 from = g.h.screenOf(items[0]->gameObject());
  g.h.press(from);
  g.h.frame();
  for (int step = 1; step <= 12; ++step) {
    g.h.move(from + Vec2{step * 9.f, -step * 6.f});
    g.h.frame();
    if (step % 4 == 0) {
      auto partial = g.Pixels();
      EXPECT_TRUE(partial == g.FullRedraw()) << "mid-drag, step " << step;
    }
  }
  g.h.release(from + Vec2{108, -72});
  g.h.frame();
  // A second item snaps in: its silhouette bursts into stars that fly and fade.
  g.h.drag(&items[1]->gameObject(), items[1]->stencilTransform->position(), 6);
  for (int i = 0; i < 20; ++i) g.h.frame();
  auto partial = g.Pixels();
  EXPECT_TRUE(partial == g.FullRedraw()) << "after a placement";
  EXPECT_GT(g.h.engine().framesDrawn(), before + 12);
}

TEST(RestingPage, ADragAfterALongRestIsDrawnInItsFirstFrame) {
  DrawnGame g;
  g.h.start([] { RegisterGame(); });
  ASSERT_TRUE(g.h.runUntil([] { return SceneManager::activeSceneIndex() == 1; }));
  g.h.tap(g.h.find("PackButton0"));
  ASSERT_TRUE(g.h.runUntil([] { return SceneManager::activeSceneIndex() == 2; }, 5));
  auto items = g.h.findAll<ItemController>();
  ASSERT_FALSE(items.empty());
  // The child looks at the board for four seconds before the first touch (the hint comes
  // after five): the page's loop spends them resting, a frame a second for the hint's clock.
  g.h.runFor(0.5);
  EXPECT_LT(g.h.rest(4), 20) << "the board should rest, not run 240 frames";
  ASSERT_GT(g.h.engine().SecondsUntilNeeded(), 0.1);
  long before = g.h.engine().framesDrawn();
  Vec2 from = g.h.screenOf(items[0]->gameObject());
  g.h.press(from);
  g.h.move(from + Vec2{60, -40});
  g.h.frame(g.h.engine().SecondsUntilNeeded() / 2);  // the touch ended the rest halfway
  EXPECT_EQ(g.h.engine().framesDrawn(), before + 1);
  EXPECT_NEAR(g.h.screenOf(items[0]->gameObject()).x, from.x + 60, 2) << "the picture follows";
  EXPECT_TRUE(g.Pixels() == g.FullRedraw());
}
