// Start-up: one global controller for the whole run, the "en-US" number format, the language of
// the text table, and the shader check.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game.h"
#include "platform/engine.h"
#include "platform/headless/harness.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "shell/CheckValidShader.h"
#include "shell/GlobalController.h"
#include "tests/game_steps.h"

using namespace engine;

namespace {
// "<missing>" covers both an absent object and one without a Text. Unlike a visibility check, this
// also reads labels that are switched off.
std::string LabelText(Harness& game, const char* name) {
  auto* go = game.find(name);
  auto* text = go ? go->GetComponent<Text>() : nullptr;
  return text ? text->text : "<missing>";
}

// Reads the expected text straight from the source assets, not through the game's own table. The
// first entry with the key wins, and an unknown key gives an empty string.
std::string TableText(const std::string& language, const std::string& key) {
  std::ifstream in(std::string(SM_SOURCE_ASSETS) + "/Localisation/" + language + ".json");
  auto j = nlohmann::json::parse(in);
  for (auto& e : j["list"])
    if (e["Variable"] == key) return e["Value"];
  return "";
}
}  // namespace

TEST(GlobalControllerLife, OneControllerAndItsTextTableAcrossManySceneChanges) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  // Kept as a plain pointer for comparing identity: after the scene changes, the same object must
  // still be current.
  GlobalController* first = GlobalController::current.get();
  ASSERT_NE(first, nullptr);
  const std::string question = first->GetText("needExit");
  EXPECT_FALSE(question.empty());
  for (int round = 0; round < 4; ++round) {
    SceneManager::LoadScene(2);
    game.runFrames(5);
    ASSERT_EQ(SceneManager::activeSceneIndex(), 2);
    SceneManager::LoadScene(1);
    game.runFrames(5);
    EXPECT_EQ(game.findAll<GlobalController>().size(), 1u);
    EXPECT_EQ(GlobalController::current.get(), first);
    EXPECT_EQ(first->GetText("needExit"), question);
    EXPECT_EQ(LabelText(game, "CongratulationText"), TableText("English", "CongratulationText"));
  }
  auto events = game.analyticsEvents();
  // A second controller starting up on a return to the menu could log the event again, so the
  // count covers all four rounds.
  EXPECT_EQ(std::count(events.begin(), events.end(), "EnterInGame"), 1);
  EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST(GlobalControllerLife, NumbersKeepADecimalPointUnderADecimalCommaLocale) {
  // The build made a German locale of its own for this test (tests/CMakeLists.txt).
  setenv("LOCPATH", SM_TEST_LOCPATH, 1);
  // LOCPATH has to be set before this call, since the C library looks there for the locale's
  // files.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "no de_DE locale in " << SM_TEST_LOCPATH << " (apt-get install locales, then rebuild)";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", 1.5);
  // Proves that the comma is in force; without it, the "1.5" below would pass even if the game
  // changed nothing.
  ASSERT_STREQ(buf, "1,5") << "the German locale formats with a comma";

  Harness game;
  RunToMenu(game);
  std::snprintf(buf, sizeof buf, "%g", 1.5);
  EXPECT_STREQ(buf, "1.5");
  EXPECT_EQ(std::to_string(1.5), "1.500000");
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
}

TEST(GlobalControllerLife, TheTextTableFollowsTheSystemLanguageWithEnglishForTheRest) {
  // Ukrainian, Belarusian and Catalan must fall back to English, not to the Russian or Spanish
  // table.
  struct Case {
    const char* lang;
    const char* table;
  } cases[] = {{"uk", "English"}, {"be", "English"}, {"ca", "English"},
               {"en", "English"}, {"ru", "Russian"}, {"es", "Spanish"},
               {"fr", "French"},  {"de", "German"},  {"pt", "Portuguese"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.lang);
    Harness game({.lang = c.lang});
    ASSERT_TRUE(RunToMenu(game));
    EXPECT_EQ(LabelText(game, "CongratulationText"), TableText(c.table, "CongratulationText"));
    // Here the object name and the table key differ: the label "Caption" shows the entry
    // "OpenMenuButtonAnimalsText".
    EXPECT_EQ(LabelText(game, "Caption"), TableText(c.table, "OpenMenuButtonAnimalsText"));
  }
}

TEST(GlobalControllerLife, ShadersTheRendererCannotDrawAreDropped) {
  // A known shader keeps its name, an unknown one is emptied, and an empty one stays empty.
  struct Case {
    const char* shader;
    const char* after;
  } cases[] = {{"Silhouette", "Silhouette"}, {"Hologram", ""}, {"", ""}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.shader);
    Harness game;
    // The test and the Image share this one Material, so a change made by the component shows in
    // the check below. The lambdas capture the pointer by value and keep the Material alive until
    // the scene is built.
    std::shared_ptr<Material> material = std::make_shared<Material>(Material{c.shader});
    game.start([material] {
      SceneManager::Register(0, "Test", [material] {
        auto& go = GameObject::Create("Picture");
        go.SetSize({100, 100});
        go.AddComponent<Image>().material = material;
        go.AddComponent<CheckValidShader>();
      });
    });
    game.runFrames(2);
    EXPECT_EQ(material->shader, c.after);
  }
}

TEST(GlobalControllerLife, TheLoaderHandsOverToTheMenuAfterATenthOfASecond) {
  Harness game;
  game.start([] { RegisterGame(); });
  // 0.08 s is still short of the tenth of a second; the further 0.05 s makes 0.13 s, just past it.
  game.runFor(0.08);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 0);
  game.runFor(0.05);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
}
