// Steps the game tests share: start the real game and wait for its menu, count what it asked for.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/headless/harness.h"
#include "platform/json.h"
#include "platform/ui.h"

/// Starts the game as shipped (loader, then menu) and lets the menu settle for two frames.
inline bool RunToMenu(engine::Harness& game) {
  game.start([] { RegisterGame(); });
  bool ok = game.runUntil([] { return engine::SceneManager::activeSceneIndex() == 1; });
  game.runFrames(2);
  return ok;
}

/// The shipped packs' names in the menu's order (by pack number), read from the pack list, so
/// that a pack added to the game is in every test that walks the packs.
inline std::vector<std::string> ShippedPacks() {
  std::ifstream in(std::string(SM_SOURCE_ASSETS) + "/Configs/PacksList.json");
  const auto list =
      nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}), nullptr, false);
  std::vector<std::pair<int, std::string>> packs;
  if (list.is_object() && list.contains("list"))
    for (const auto& p : list["list"])
      packs.emplace_back(p.value("PackNumber", 0), p.value("PackName", std::string()));
  std::stable_sort(packs.begin(), packs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> names;
  for (auto& p : packs) names.push_back(p.second);
  EXPECT_GE(names.size(), 2u) << "the pack list " << SM_SOURCE_ASSETS << "/Configs/PacksList.json";
  return names;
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
