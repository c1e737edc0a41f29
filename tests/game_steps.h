// Steps the game tests share: start the real game and wait for its menu, count what it asked for.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/headless/harness.h"

/// Starts the game as shipped (loader, then menu) and lets the menu settle for two frames.
inline bool RunToMenu(engine::Harness& game) {
  game.start([] { RegisterGame(); });
  bool ok = game.runUntil([] { return engine::SceneManager::activeSceneIndex() == 1; });
  game.runFrames(2);
  return ok;
}

/// How often `s` occurs in `v` (a clip among the sounds asked for, say).
inline long Count(const std::vector<std::string>& v, const std::string& s) {
  return std::count(v.begin(), v.end(), s);
}
