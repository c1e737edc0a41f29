// Steps the game tests share: start the real game and wait for its menu, count what it asked for.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/headless/harness.h"
#include "platform/ui.h"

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

/// Whether the adult check's panel is on screen.
inline bool AdultCheckOpen(engine::Harness& game) {
  auto* panel = game.find("CalculatorPanel");
  return panel && panel->activeInHierarchy();
}

/// Answers the adult check's sum with a finger, as a grown-up would: reads "a + b =" off the
/// panel, taps the digits, then OK. `offBy` 1 answers wrong on purpose.
inline void AnswerAdultCheck(engine::Harness& game, int offBy = 0) {
  auto* task = game.find("TaskText");
  ASSERT_TRUE(task && task->activeInHierarchy()) << "no adult check open";
  int a = 0, b = 0;
  ASSERT_EQ(std::sscanf(task->GetComponent<engine::Text>()->text.c_str(), "%d + %d =", &a, &b), 2);
  for (char d : std::to_string(a + b + offBy)) game.tap(game.find(std::string("Key") + d));
  game.tap(game.find("KeyOk"));
  game.runFrames(2);
}
