// The autoplay bot plays whole levels through the menu, with fingers only.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game.h"
#include "platform/headless/harness.h"
#include "platform/scene.h"

using namespace engine;

TEST(Autoplay, PlaysLevelAfterLevelFromTheMenu) {
  Harness game;
  game.start([] {
    Flags flags;
    flags.autoplay = true;
    RegisterGame(flags);
  });
  game.runFor(90);
  auto events = game.analyticsEvents();
  // Every board after the first follows a finished level: next only shows at the end.
  EXPECT_GE(std::count(events.begin(), events.end(), "LoadScene:Game"), 5);
  auto& sounds = game.sounds();
  EXPECT_GE(std::count(sounds.begin(), sounds.end(), "Sounds/win001_Mixdown"), 4);
  EXPECT_GE(std::count(sounds.begin(), sounds.end(), "Sounds/detailPut01"), 20);
}
