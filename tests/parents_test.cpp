// The grown-ups' corner as a parent and a child meet it: the age that sets the pictures per
// board, the daily play time with its goodbye screen and the sum that gives more, the count
// across midnight, a clock set back and restarts, and the chart of what was played.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "app/game.h"
#include "platform/audio.h"
#include "platform/core/detail.h"
#include "platform/datetime.h"
#include "platform/headless/harness.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "shell/MainMenuController.h"
#include "shell/MusicSoundController.h"
#include "shell/PlayTimeKeeper.h"
#include "shell/PlayedBoards.h"
#include "shell/SumCheck.h"
#include "tests/game_steps.h"
#include "tests/small_disk.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// False covers three cases alike: no object of that name, one already destroyed, and one switched
// off itself or through a parent. A check that something is not live therefore passes for a
// misspelt name too, so pair it with a check that sees the same name live.
bool Live(Harness& game, const std::string& name) {
  GameObject* go = game.find(name);
  return go && !go->destroyed() && go->activeInHierarchy();
}

// The flags go into the lambda by copy, so it does not depend on this call's argument. The result
// is false when the menu scene (index 1) never became active; callers assert it before looking for
// menu objects.
bool StartGame(Harness& game, Flags flags = {}) {
  game.start([flags] { RegisterGame(flags); });
  bool ok = game.runUntil([] { return SceneManager::activeSceneIndex() == 1; });
  game.runFrames(2);
  return ok;
}

// The sum as a grown-up reads it off the panel, answered on the keypad.
void AnswerTheSum(Harness& game) {
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller runs on
  // with the sum unanswered and reports its own failures after this one.
  ASSERT_TRUE(Live(game, "TaskText"));
  int a = 0, b = 0;
  ASSERT_EQ(
      std::sscanf(game.find("TaskText")->GetComponent<Text>()->text.c_str(), "%d + %d", &a, &b), 2);
  // Digits are tapped from the left, one key each: 7 + 8 makes "15", so Key1, then Key5, then
  // KeyOk.
  for (char d : std::to_string(a + b)) game.tap(game.find(std::string("Key") + d));
  game.tap(game.find("KeyOk"));
}

// Works from the menu only, with the settings closed. The panel must stay hidden until the sum is
// answered, which is checked on every use and not in one test alone.
void OpenTheCorner(Harness& game) {
  game.tap(game.find("SettingsButton"));
  game.tap(game.find("ParentsButton"));
  EXPECT_FALSE(Live(game, "ParentsPanel"));  // not before the sum
  AnswerTheSum(game);
  ASSERT_TRUE(Live(game, "ParentsPanel"));
}

bool OpenBoard(Harness& game, const std::string& pack) {
  // The pack is handed over in a static, so it has to be set before the scene loads.
  MainMenuController::globalPackName = pack;
  // When one board follows another, the scene index is 2 already and would satisfy the wait at
  // once. Remembering the old controller makes the wait last until a different one has taken its
  // place.
  Ref<GameController> before = GameController::current;
  SceneManager::LoadScene(2);
  return game.runUntil([before] {
    return SceneManager::activeSceneIndex() == 2 && GameController::current &&
           GameController::current != before;
  });
}

std::vector<ItemController*> Items() {
  std::vector<ItemController*> out;
  if (!GameController::current) {
    ADD_FAILURE() << "no board";
    return out;
  }
  for (auto& slot : GameController::current->itemsObjects)
    if (slot && slot->activeInHierarchy()) out.push_back(slot->GetComponent<ItemController>());
  return out;
}

void FinishBoard(Harness& game) {
  for (auto* it : Items())
    if (GameObject* stencil = it->stencilTransform.get(); stencil && !it->InFunMode())
      game.drag(&it->gameObject(), stencil->position());
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one from 0 to 10 and
// one starting at 10 give 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Seconds from now until the next local midnight, on the game's clock.
double SecondsToMidnight() {
  // Worked on the local wall clock: at 23:59:50 it gives 86400 - 86390 = 10. At midnight exactly
  // it gives the full 86400 and not 0, so the answer always lies ahead.
  std::time_t now = std::chrono::system_clock::to_time_t(DateTime::UtcNow());
  std::tm local{};
  localtime_r(&now, &local);
  return 24 * 3600.0 - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
}

}  // namespace

// ------------------------------------------------------------------ age

TEST(ChildAge, EachAgeGivesItsPicturesOnEveryPackWithNothingOverlapping) {
  struct Case {
    int age;  // 0: none chosen
    size_t pictures;
  };
  struct Shape {
    int w, h;
  };
  // 16:9, 4:3, 20:9, and phones held upright (9:16, 9:19.5).
  const Shape shapes[] = {{1920, 1080}, {1024, 768}, {2400, 1080}, {1080, 1920}, {1080, 2340}};
  for (Case c : {Case{0, 5}, Case{2, 3}, Case{3, 4}, Case{4, 5}, Case{5, 6}}) {
    for (std::uint64_t seed : {1, 2}) {
      const Shape shape = shapes[(c.age + seed) % std::size(shapes)];
      SCOPED_TRACE("age " + std::to_string(c.age) + " seed " + std::to_string(seed) + " " +
                   std::to_string(shape.w) + "x" + std::to_string(shape.h));
      Harness game({.seed = seed, .width = shape.w, .height = shape.h});
      Flags flags;
      flags.age = c.age;
      ASSERT_TRUE(StartGame(game, flags));
      for (const std::string& pack : ShippedPacks()) {
        for (int board = 0; board < 4; ++board) {
          SCOPED_TRACE(std::string(pack) + " board " + std::to_string(board));
          ASSERT_TRUE(OpenBoard(game, pack));
          auto items = Items();
          ASSERT_EQ(items.size(), c.pictures);
          std::set<std::string> pictures;
          std::vector<Rect> shown;
          const Rect screen{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
          for (auto* it : items) {
            pictures.insert(it->itemImageObject->GetComponent<Image>()->picture->path);
            for (const GameObject* go : {it->itemImageObject, it->stencilTransform.get()}) {
              Rect r = game.engine().ScreenRectOf(*go);
              EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= screen.w && r.y + r.h <= screen.h)
                  << go->name << " leaves the screen";
              for (const Rect& other : shown) EXPECT_FALSE(Overlap(r, other)) << go->name;
              shown.push_back(r);
            }
          }
          EXPECT_EQ(pictures.size(), c.pictures);
          // Nor under the corner controls.
          for (const char* control : {"HomeButton", "ButtonSaveScreenshot"})
            for (const Rect& r : shown)
              EXPECT_FALSE(Overlap(r, game.engine().ScreenRectOf(*game.find(control)))) << control;
        }
      }
    }
  }
}

TEST(ChildAge, APicturesButtonInTheCornerSetsTheAgeAndPressedAgainTakesItBack) {
  Harness game;
  ASSERT_TRUE(StartGame(game));
  OpenTheCorner(game);
  game.tap(game.find("Age2"));
  EXPECT_EQ(PlayerPrefs::GetInt("ChildAge"), 2);
  EXPECT_NE(game.find("Age2")->GetComponent<Image>()->color.r,
            game.find("Age3")->GetComponent<Image>()->color.r);  // the chosen one is lit
  ASSERT_TRUE(OpenBoard(game, "Sea"));
  EXPECT_EQ(Items().size(), 3u);

  // The corner opens from the menu, so the test has to leave the board first. The sum is asked
  // again on this second visit.
  SceneManager::LoadScene(1);
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 1; }));
  game.runFrames(2);
  OpenTheCorner(game);
  game.tap(game.find("Age2"));
  // Taking the age back removes the key altogether and does not store a 0, and the next board
  // returns to the five pictures of no chosen age.
  EXPECT_FALSE(PlayerPrefs::HasKey("ChildAge"));
  ASSERT_TRUE(OpenBoard(game, "Sea"));
  EXPECT_EQ(Items().size(), 5u);
}

TEST(ChildAge, EachAgeButtonSaysAndStarsThePicturesItsBoardsShow) {
  Harness game;
  ASSERT_TRUE(StartGame(game));
  OpenTheCorner(game);
  EXPECT_EQ(game.find("NoAgeText")->GetComponent<Text>()->text,
            "Pictures on each board. No age chosen: 5. Press the chosen age again to clear it.");
  for (int age = 2; age <= 5; ++age) {
    SCOPED_TRACE(age);
    GameObject* button = game.find("Age" + std::to_string(age));
    std::string line = button->Find("Pictures")->GetComponent<Text>()->text;
    int said = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d pictures", &said), 1) << line;
    int stars = 0;
    for (size_t i = 0; i < button->childCount(); ++i)
      stars += button->child(i)->name.rfind("Star", 0) == 0;
    EXPECT_EQ(stars, said) << "the stars count pictures, not years";
    // And a board then shows as many.
    game.tap(button);
    ASSERT_TRUE(OpenBoard(game, "Farm"));
    EXPECT_EQ(Items().size(), static_cast<size_t>(said));
    SceneManager::LoadScene(1);
    ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 1; }));
    game.runFrames(2);
    OpenTheCorner(game);
    game.tap(game.find("Age" + std::to_string(age)));  // taken back for the next
  }
}

// ------------------------------------------------------------------ play time

// The grown-up lowers the play time under what was played today: the panel stays theirs (it
// says the time is used up), and the goodbye comes when it closes. Nor does the time running
// out while they are in the panel put the goodbye over it.
TEST(PlayTime, TheCornerIsNeverCoveredByTheGoodbyeWhichComesWhenItCloses) {
  {
    Harness game;
    ASSERT_TRUE(StartGame(game));
    game.runFor(11 * 60);  // on the menu, which counts as play too
    OpenTheCorner(game);
    EXPECT_EQ(game.find("TimeLeftText")->GetComponent<Text>()->text, "");  // no limit yet
    game.tap(game.find("Limit10"));
    EXPECT_EQ(game.find("TimeLeftText")->GetComponent<Text>()->text, "0 min left today");
    game.runFor(5);
    EXPECT_TRUE(Live(game, "ParentsPanel"));
    EXPECT_FALSE(Live(game, "GoodbyeScreen")) << "the goodbye over the grown-up still choosing";
    game.tap(game.find("Limit30"));
    EXPECT_EQ(game.find("TimeLeftText")->GetComponent<Text>()->text, "19 min left today");
    game.tap(game.find("Limit10"));
    game.tap(game.find("ParentsPanel")->Find("Card/Close"));
    game.runFrames(2);
    EXPECT_EQ(PlayerPrefs::GetInt(PlayTimeKeeper::kLimitKey), 10);
    EXPECT_TRUE(Live(game, "GoodbyeScreen"));
  }
  Harness later;
  Flags flags;
  flags.playLimit = 10;
  ASSERT_TRUE(StartGame(later, flags));
  later.runFor(9 * 60 + 30);
  OpenTheCorner(later);
  EXPECT_EQ(later.find("TimeLeftText")->GetComponent<Text>()->text, "1 min left today");
  later.runFor(60);
  EXPECT_TRUE(Live(later, "ParentsPanel"));
  EXPECT_FALSE(Live(later, "GoodbyeScreen"));
  later.tap(later.find("ParentsPanel")->Find("Card/Close"));
  later.runFrames(2);
  EXPECT_TRUE(Live(later, "GoodbyeScreen"));
}

TEST(PlayTime, ALimitChosenInTheCornerHoldsAsTheChildPlaysOn) {
  Harness game;
  ASSERT_TRUE(StartGame(game));
  OpenTheCorner(game);
  game.tap(game.find("Limit10"));
  EXPECT_EQ(game.find("TimeLeftText")->GetComponent<Text>()->text, "10 min left today");
  game.tap(game.find("ParentsPanel")->Find("Card/Close"));
  game.tap(game.find("SettingsPanel")->Find("Card/Close"));
  ASSERT_TRUE(OpenBoard(game, "Animals"));
  game.runFor(9 * 60);
  EXPECT_FALSE(PlayTimeKeeper::TimeIsUp());
  game.runFor(70);
  EXPECT_TRUE(PlayTimeKeeper::TimeIsUp());
  FinishBoard(game);
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 1; }, 20));
  game.runFrames(2);
  EXPECT_TRUE(Live(game, "GoodbyeScreen"));
}

TEST(PlayTime, WhenTheTimeIsUpTheBoardInPlayIsFinishedThenTheGoodbyeStaysUntilTheSum) {
  Harness game;
  Flags flags;
  flags.playLimit = 1;
  ASSERT_TRUE(StartGame(game, flags));
  ASSERT_TRUE(OpenBoard(game, "Farm"));
  game.runFor(65);
  // The minute is over, yet the board the child is playing stays.
  EXPECT_TRUE(PlayTimeKeeper::TimeIsUp());
  EXPECT_EQ(SceneManager::activeSceneIndex(), 2);
  FinishBoard(game);
  ASSERT_TRUE(GameController::current && GameController::current->IsGameEnded());
  // After the balloons comes the goodbye, not a new board.
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 1; }, 20));
  game.runFrames(2);
  ASSERT_TRUE(Live(game, "GoodbyeScreen"));
  game.runFor(5);
  EXPECT_FLOAT_EQ(MusicSoundController::current->currentMusicController->volume(), 0);
  // A child's taps on the pack cards reach nothing: the night sky takes them.
  int loads = 0;
  for (auto& e : game.analyticsEvents()) loads += e == "LoadScene:Game";
  game.tap(game.find("PackScroller"));
  game.runFor(3);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  // Nor does the time count meanwhile.
  double during = PlayTimeKeeper::SecondsToday();
  game.runFor(10);
  EXPECT_NEAR(PlayTimeKeeper::SecondsToday(), during, 0.01);

  // A wrong sum changes nothing; the right one gives the minute again.
  game.tap(game.find("GrownUpButton"));
  game.tap(game.find("Key0"));
  game.tap(game.find("Key1"));
  game.tap(game.find("KeyOk"));
  game.runFor(SumCheck::kFirstPause + 0.1);  // the keypad rests after a wrong answer
  EXPECT_TRUE(Live(game, "GoodbyeScreen"));
  AnswerTheSum(game);
  game.runFrames(2);
  EXPECT_FALSE(Live(game, "GoodbyeScreen"));
  EXPECT_FALSE(PlayTimeKeeper::TimeIsUp());
  EXPECT_FLOAT_EQ(MusicSoundController::current->currentMusicController->volume(), 1);
  int loadsAfter = 0;
  for (auto& e : game.analyticsEvents()) loadsAfter += e == "LoadScene:Game";
  EXPECT_EQ(loadsAfter, loads);
  // The minute given is a whole one, from now (the board's overrun not taken from it), and
  // the menu counts too: a minute on it and the goodbye is back.
  EXPECT_GT(PlayTimeKeeper::SecondsToday(), 66);
  game.runFor(58);
  EXPECT_FALSE(Live(game, "GoodbyeScreen"));
  game.runFor(4);
  EXPECT_TRUE(Live(game, "GoodbyeScreen"));
}

// Escape over the goodbye asks whether to leave; staying leads back to the sleeping turtle, so
// the window shows the turtle, not the play button it shows over the menu.
TEST(PlayTime, TheQuitWindowOverTheGoodbyePromisesNoPlay) {
  Harness game;
  Flags flags;
  flags.playLimit = 1;
  ASSERT_TRUE(StartGame(game, flags));
  auto stayPicture = [&] {
    auto* face = game.find("ExitWindow")->Find("Card/No")->GetComponent<Image>();
    return face->picture ? face->picture->path : "";
  };
  game.engine().KeyDown(Key::Escape);
  game.runFrames(2);
  ASSERT_TRUE(Live(game, "ExitWindow"));
  EXPECT_EQ(stayPicture(), "Textures/UI/Play");
  game.tap(game.find("ExitWindow")->Find("Card/No"));
  game.runFor(62);
  ASSERT_TRUE(Live(game, "GoodbyeScreen"));
  game.engine().KeyDown(Key::Escape);
  game.runFrames(2);
  ASSERT_TRUE(Live(game, "ExitWindow"));
  EXPECT_EQ(stayPicture(), "Textures/UI/Sleeping");
  game.tap(game.find("ExitWindow")->Find("Card/No"));
  game.runFrames(2);
  EXPECT_FALSE(Live(game, "ExitWindow"));
  EXPECT_TRUE(Live(game, "GoodbyeScreen"));
  EXPECT_FALSE(Application::quitRequested());
}

TEST(PlayTime, MidnightStartsTheCountAgainAndAClockSetBackGivesNoTime) {
  Harness game;
  Flags flags;
  flags.playLimit = 1;
  ASSERT_TRUE(StartGame(game, flags));
  game.runFor(62);
  ASSERT_TRUE(Live(game, "GoodbyeScreen"));
  // Set back three days, then forward to where it was: still no time.
  for (double shift : {-3 * 86400.0, 3 * 86400.0}) {
    // Shifts add up: the second cancels the first, and the clock ends where it began. The goodbye
    // has to hold after each step, on the earlier date and on the return.
    DateTime::Shift(shift);
    game.runFor(2);
    EXPECT_TRUE(Live(game, "GoodbyeScreen")) << shift;
    EXPECT_TRUE(PlayTimeKeeper::TimeIsUp()) << shift;
  }
  // Just before midnight it stays, just after it the day's time starts afresh.
  DateTime::Shift(SecondsToMidnight() - 5);
  // The clock was put five seconds before midnight. One second on it is still the old day; the six
  // that follow end about two seconds into the new one.
  game.runFor(1);
  EXPECT_TRUE(Live(game, "GoodbyeScreen"));
  game.runFor(6);
  EXPECT_FALSE(Live(game, "GoodbyeScreen"));
  // Only the seconds since midnight may be in the count, about two here. A count carried over from
  // the old day would be above 60.
  EXPECT_LT(PlayTimeKeeper::SecondsToday(), 10);
}

TEST(PlayTime, ARestingMenuCountsTheWallClockAndTheGoodbyeComesOnTime) {
  Harness game;
  Flags flags;
  flags.playLimit = 1;
  ASSERT_TRUE(StartGame(game, flags));
  // The loop of a still menu, as a window or a page runs it: long frames, or none at all.
  double before = PlayTimeKeeper::SecondsToday();
  game.rest(30);
  EXPECT_NEAR(PlayTimeKeeper::SecondsToday() - before, 30, 1);
  EXPECT_FALSE(Live(game, "GoodbyeScreen"));
  game.rest(31);
  EXPECT_TRUE(Live(game, "GoodbyeScreen"));
  // The time is given again; then an hour without a frame (a machine asleep) is not play.
  PlayTimeKeeper::GiveMoreTime();
  game.runFrames(2);
  ASSERT_FALSE(Live(game, "GoodbyeScreen"));
  before = PlayTimeKeeper::SecondsToday();
  game.frame(3600);
  EXPECT_LE(PlayTimeKeeper::SecondsToday() - before, PlayTimeKeeper::kLongestGap);
}

TEST(PlayTime, ACardPressedAsTheTimeRunsOutLeavesTheCountGoingAfterMidnight) {
  Harness game;
  Flags flags;
  flags.playLimit = 1;
  flags.age = 2;
  ASSERT_TRUE(StartGame(game, flags));
  game.runFor(59.8 - PlayTimeKeeper::SecondsToday());
  // The card's bell still rings when the minute is over: the goodbye shows, then the board
  // the card asked for replaces the menu.
  game.tap(game.find("PackButton0"));
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }, 10));
  ASSERT_TRUE(PlayTimeKeeper::TimeIsUp());
  game.runFrames(2);
  FinishBoard(game);
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 1; }, 20));
  game.runFrames(2);
  ASSERT_TRUE(Live(game, "GoodbyeScreen"));
  // After midnight the day's time counts again, on the menu and on boards.
  DateTime::Shift(SecondsToMidnight() + 1);
  game.runFrames(2);
  EXPECT_FALSE(Live(game, "GoodbyeScreen"));
  double before = PlayTimeKeeper::SecondsToday();
  game.runFor(10);
  EXPECT_NEAR(PlayTimeKeeper::SecondsToday() - before, 10, 0.5);
}

TEST(PlayTime, AClockSetThreeDaysForwardAndBackAgainGivesNoExtraTime) {
  fs::path dir = fs::temp_directory_path() / ("sm-clock-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Flags flags;
  flags.playLimit = 1;
  const double kDay = 86400;
  {
    Harness game({.dataDir = dir.string()});
    ASSERT_TRUE(StartGame(game, flags));
    game.runFor(62);
    ASSERT_TRUE(Live(game, "GoodbyeScreen"));
  }
  // Started again with the clock three days on (as libfaketime would): that day's minute,
  // borrowed; ten seconds of it are played.
  {
    Harness game({.dataDir = dir.string()});
    DateTime::Shift(3 * kDay);
    ASSERT_TRUE(StartGame(game));
    EXPECT_FALSE(Live(game, "GoodbyeScreen"));
    game.runFor(10);
  }
  // Back to today: its minute is spent, whatever the later day left.
  Harness game({.dataDir = dir.string()});
  ASSERT_TRUE(StartGame(game));
  EXPECT_TRUE(Live(game, "GoodbyeScreen"));
  EXPECT_TRUE(PlayTimeKeeper::TimeIsUp());
  // The days up to the borrowed one start from what it played; the day after is new.
  for (int day = 1; day <= 4; ++day) {
    SCOPED_TRACE(day);
    DateTime::Shift(SecondsToMidnight() + 1);
    game.runFrames(2);
    EXPECT_FALSE(Live(game, "GoodbyeScreen"));
    EXPECT_NEAR(PlayTimeKeeper::SecondsToday(), day < 4 ? 10 : 0, 1);
  }
  fs::remove_all(dir);
}

TEST(PlayTime, TheCountIsKeptEveryTenSecondsAndGoesOnAfterARestart) {
  // The process id keeps test processes running side by side out of each other's folder, and
  // clearing it first removes what an interrupted run with the same id may have left.
  fs::path dir = fs::temp_directory_path() / ("sm-playtime-" + std::to_string(getpid()));
  fs::remove_all(dir);
  Flags flags;
  flags.playLimit = 30;
  {
    // The block ends this game before the next one opens the same data dir, so the second has only
    // the store to go by.
    Harness game({.dataDir = dir.string()});
    ASSERT_TRUE(StartGame(game, flags));
    game.runFor(25);
    // What the store holds now is what a crash would leave: at most ten seconds behind.
    int stored = PlayerPrefs::GetInt(PlayTimeKeeper::kSecondsKey);
    // The half second is slack on top of the ten-second step: with 25 seconds counted, the store
    // must hold at least 15. The upper bound catches a store that runs ahead of the count.
    EXPECT_GE(stored, PlayTimeKeeper::SecondsToday() - 10.5);
    EXPECT_LE(stored, PlayTimeKeeper::SecondsToday());
    // A minimised window counts nothing.
    double before = PlayTimeKeeper::SecondsToday();
    game.engine().visible = false;
    game.runFor(20);
    EXPECT_NEAR(PlayTimeKeeper::SecondsToday(), before, 0.01);
    game.engine().visible = true;
  }
  {
    Harness game({.dataDir = dir.string()});
    ASSERT_TRUE(StartGame(game, {}));
    // Saves every ten seconds could by themselves leave as little as 15 of the 25, so this also
    // requires the remainder to have been written when the game was hidden or ended.
    EXPECT_GE(PlayTimeKeeper::SecondsToday(), 24);
    // No limit is passed on this start, so the 30 can only come from what the first start stored.
    EXPECT_EQ(PlayTimeKeeper::LimitMinutes(), 30);
  }
  fs::remove_all(dir);
}

// ------------------------------------------------------------------ what was played

TEST(PlayedBoards, TheChartShowsTodaysBoardsPerPackAndKeepsThemAcrossARestart) {
  fs::path dir = fs::temp_directory_path() / ("sm-played-" + std::to_string(getpid()));
  fs::remove_all(dir);
  {
    Harness game({.dataDir = dir.string()});
    Flags flags;
    flags.age = 2;  // three pictures: quick boards
    ASSERT_TRUE(StartGame(game, flags));
    for (const char* pack : {"Animals", "Animals", "Sea"}) {
      ASSERT_TRUE(OpenBoard(game, pack));
      FinishBoard(game);
      ASSERT_TRUE(GameController::current && GameController::current->IsGameEnded());
    }
  }
  // Started again, with yesterday's record beside today's as an earlier day left it.
  {
    Harness game({.dataDir = dir.string()});
    ASSERT_TRUE(StartGame(game));
    int today = PlayTimeKeeper::Today();
    auto days = PlayedBoards::Parse(PlayerPrefs::GetString(PlayedBoards::kKey));
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].day, today);
    EXPECT_EQ(days[0].boards["Animals"], 2);
    EXPECT_EQ(days[0].boards["Sea"], 1);
    days.push_back({PlayedBoards::DaysBefore(today, 1), {{"Farm", 4}}});
    PlayerPrefs::SetString(PlayedBoards::kKey, PlayedBoards::Format(days));

    OpenTheCorner(game);
    EXPECT_FALSE(Live(game, "NothingPlayedText"));
    GameObject* chart = game.find("Chart");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->childCount(), static_cast<size_t>(PlayedBoards::kDays));
    GameObject* todayColumn = chart->Find("Day7");
    GameObject* yesterday = chart->Find("Day6");
    ASSERT_TRUE(todayColumn && yesterday);
    // A missing label or bar fails here, not the whole test program further down.
    for (const char* part : {"DayLabel", "Count", "BarAnimals", "BarSea"})
      ASSERT_NE(todayColumn->Find(part), nullptr) << "today's " << part;
    for (const char* part : {"Count", "BarFarm"})
      ASSERT_NE(yesterday->Find(part), nullptr) << "yesterday's " << part;
    ASSERT_TRUE(chart->Find("Day0") && chart->Find("Day0")->Find("Count"));
    EXPECT_EQ(todayColumn->Find("DayLabel")->GetComponent<Text>()->text, "Today");
    EXPECT_EQ(todayColumn->Find("Count")->GetComponent<Text>()->text, "3");
    EXPECT_EQ(yesterday->Find("Count")->GetComponent<Text>()->text, "4");
    // Bars in proportion: Animals' two boards half of Farm's four.
    float animals = todayColumn->Find("BarAnimals")->size().y;
    float sea = todayColumn->Find("BarSea")->size().y;
    float farm = yesterday->Find("BarFarm")->size().y;
    EXPECT_NEAR(animals, 2 * sea, 0.01);
    EXPECT_NEAR(farm, 2 * animals, 0.01);
    EXPECT_NE(todayColumn->Find("BarAnimals")->GetComponent<Image>()->color.r,
              todayColumn->Find("BarSea")->GetComponent<Image>()->color.r);
    EXPECT_EQ(chart->Find("Day0")->Find("Count")->GetComponent<Text>()->text, "");
  }
  fs::remove_all(dir);
}

TEST(PlayedBoards, TheRecordKeepsNoDayTheChartDoesNotShowAndAnyPacksName) {
  Harness game;
  Flags flags;
  flags.age = 2;
  ASSERT_TRUE(StartGame(game, flags));
  const int today = PlayTimeKeeper::Today();
  // As a clock set back leaves it: a day after today, beside yesterday and a day too old.
  PlayerPrefs::SetString(
      PlayedBoards::kKey,
      PlayedBoards::Format({{PlayedBoards::DaysBefore(today, -2), {{"Farm", 1}}},
                            {PlayedBoards::DaysBefore(today, 1), {{"Sea", 2}}},
                            {PlayedBoards::DaysBefore(today, 8), {{"Fruits", 5}}}}));
  ASSERT_TRUE(OpenBoard(game, "Animals"));
  FinishBoard(game);
  ASSERT_TRUE(GameController::current->IsGameEnded());
  // A pack whose name holds the record's own separators counts like any other.
  const std::string odd = "Sea:Deep;1,x=2%";
  PlayedBoards::Record(odd);
  auto days = PlayedBoards::Parse(PlayerPrefs::GetString(PlayedBoards::kKey));
  std::set<int> kept;
  for (auto& d : days) kept.insert(d.day);
  EXPECT_EQ(kept, (std::set<int>{today, PlayedBoards::DaysBefore(today, 1)}));
  auto todays = std::find_if(days.begin(), days.end(), [&](auto& d) { return d.day == today; });
  ASSERT_NE(todays, days.end());
  EXPECT_EQ(todays->boards["Animals"], 1);
  EXPECT_EQ(todays->boards[odd], 1);
  SceneManager::LoadScene(1);
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 1; }));
  game.runFrames(2);
  OpenTheCorner(game);
  EXPECT_NE(game.find("Chart")->Find("Day7")->Find("Bar" + odd), nullptr);
  EXPECT_EQ(game.find("Chart")->Find("Day7")->Find("Count")->GetComponent<Text>()->text, "2");
  // A damaged record of a hundred thousand packs in a day keeps the first kMostPacks.
  std::string record = std::to_string(today) + ":";
  for (int i = 0; i < 100000; ++i) record += (i ? ",Pack" : "Pack") + std::to_string(i) + "=1";
  days = PlayedBoards::Parse(record);
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].boards.size(), PlayedBoards::kMostPacks);
}

TEST(PlayedBoards, AnEmptyChartSaysNothingWasPlayedYet) {
  Harness game;
  ASSERT_TRUE(StartGame(game));
  OpenTheCorner(game);
  ASSERT_TRUE(Live(game, "NothingPlayedText"));
  EXPECT_EQ(game.find("NothingPlayedText")->GetComponent<Text>()->text, "Nothing played yet");
}

TEST(PlayedBoards, AStoredRecordThatCannotBeReadIsLeftOutNotTrusted) {
  struct Case {
    const char* text;
    size_t days;
  };
  // One unreadable entry costs its own day and leaves the neighbours: "Animals=x" drops the 25th
  // but keeps the 24th. Month 13, a negative count and a missing pack name are refused, a day
  // given twice counts once, and a day with no boards after the colon still counts as a day.
  for (Case c : {Case{"", 0}, Case{"20261225:Animals=3,Sea=1;20261224:Farm=2", 2},
                 Case{"20261225:Animals=x;20261224:Farm=2", 1}, Case{"2026:Farm=2", 0},
                 Case{"20261332:Farm=2", 0}, Case{"20261225:Farm=-2", 0},
                 Case{"20261225:Farm=2;20261225:Sea=1", 1}, Case{";;;:=,", 0},
                 Case{"20261225:=2", 0}, Case{"20261225:", 1}}) {
    SCOPED_TRACE(c.text);
    auto days = PlayedBoards::Parse(c.text);
    EXPECT_EQ(days.size(), c.days);
    // What Format writes must parse again to as many days, so reading and saving a partly damaged
    // record loses nothing further.
    EXPECT_EQ(PlayedBoards::Parse(PlayedBoards::Format(days)).size(), days.size());
  }
  // Steps across a month and a year: 2026 has no 29 February, and seven days before 1 January is
  // 25 December of the year before.
  EXPECT_EQ(PlayedBoards::DaysBefore(20260301, 1), 20260228);
  EXPECT_EQ(PlayedBoards::DaysBefore(20250101, 7), 20241225);
}

namespace {
// A colour as the eye takes it (CIE L*a*b*): two colours far apart here are told apart at a
// glance, which mere distance between their numbers does not promise.
std::array<double, 3> Lab(const Color& c) {
  auto linear = [](double u) {
    return u <= 0.04045 ? u / 12.92 : std::pow((u + 0.055) / 1.055, 2.4);
  };
  double r = linear(c.r), g = linear(c.g), b = linear(c.b);
  double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}
}  // namespace

// A day of every pack of the pack list and one that has since left it: a bar for each, every
// two bars' colours told apart, and the key names every one of them beside its colour, no entry
// over another and all inside the key's box.
TEST(PlayedBoards, EveryPackHasAColourOfItsOwnAndItsPlaceInTheKey) {
  Harness game;
  ASSERT_TRUE(StartGame(game));
  std::vector<std::string> packs = ShippedPacks();
  packs.push_back("Retired");
  PlayedBoards::Day today{PlayTimeKeeper::Today(), {}};
  for (const std::string& pack : packs) today.boards[pack] = 1;
  PlayerPrefs::SetString(PlayedBoards::kKey, PlayedBoards::Format({today}));
  OpenTheCorner(game);

  GameObject* column = game.find("Chart")->Find("Day" + std::to_string(PlayedBoards::kDays - 1));
  GameObject* legend = game.find("Legend");
  ASSERT_TRUE(column && legend);
  const Rect keyBox = game.engine().ScreenRectOf(*legend);
  std::vector<Rect> entries;
  std::vector<std::array<double, 3>> colours;
  for (const std::string& pack : packs) {
    SCOPED_TRACE(pack);
    GameObject* bar = column->Find("Bar" + pack);
    GameObject* entry = legend->Find("Key" + pack);
    ASSERT_TRUE(bar && entry);
    const Color colour = bar->GetComponent<Image>()->color;
    const Color chip = entry->Find("Chip")->GetComponent<Image>()->color;
    EXPECT_TRUE(colour.r == chip.r && colour.g == chip.g && colour.b == chip.b);
    EXPECT_FALSE(entry->Find("Name")->GetComponent<Text>()->text.empty());
    Rect r = game.engine().ScreenRectOf(*entry);
    EXPECT_TRUE(r.x >= keyBox.x - 0.5f && r.y >= keyBox.y - 0.5f &&
                r.x + r.w <= keyBox.x + keyBox.w + 0.5f && r.y + r.h <= keyBox.y + keyBox.h + 0.5f);
    for (const Rect& other : entries) EXPECT_FALSE(Overlap(r, other));
    entries.push_back(r);
    for (size_t i = 0; i < colours.size(); ++i) {
      double apart = std::hypot(colours[i][0] - Lab(colour)[0], colours[i][1] - Lab(colour)[1],
                                colours[i][2] - Lab(colour)[2]);
      EXPECT_GE(apart, 20) << "beside " << packs[i];
    }
    colours.push_back(Lab(colour));
  }
}

// ------------------------------------------------------------------ a real process, killed

namespace {
pid_t Spawn(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    // execv wants a null-terminated array of plain char pointers. They point into `args`, which
    // the child holds its own copy of until the new program replaces it.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output copied
    // from the test process, which would otherwise run or print twice.
    _exit(127);
  }
  return pid;
}

// A stored integer of another process's store, read as the game would open it.
int StoredInt(const fs::path& dir, const char* key) {
  // Polling starts before the game has made its store, and until then the count reads as 0.
  if (!fs::exists(dir / "prefs.sqlite")) return 0;
  detail::OpenPrefs((dir / "prefs.sqlite").string());
  int v = PlayerPrefs::GetInt(key, 0);
  // The preferences are one store for the whole process, so it is closed after each read. The next
  // poll opens it again and sees what the game has written since.
  detail::ClosePrefs();
  return v;
}

// Has no check for a missing file, unlike StoredInt: call it once the store is known to exist.
std::string StoredString(const fs::path& dir, const char* key) {
  detail::OpenPrefs((dir / "prefs.sqlite").string());
  std::string v = PlayerPrefs::GetString(key);
  detail::ClosePrefs();
  return v;
}

// Real time on the steady clock, as the other process cannot be stepped like a Harness. The limit
// is tested only between polls, so a slow `pred` may overrun it.
bool WaitFor(const std::function<bool()>& pred, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// SIGKILL cannot be caught, so the game gets no chance to save on its way out. Waiting for the
// process makes sure it is gone before its store is read, and leaves no zombie.
void Kill(pid_t pid) {
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}
}  // namespace

TEST(PlayTime, TheCountAndTheBoardsSurviveAKillAndARestart) {
  fs::path dir = fs::temp_directory_path() / ("sm-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const std::string game = SM_GAME_BINARY;
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args{game,         "--headless", "--fast",       "--seed", "7",
                                  "--data-dir", dir.string(), "--play-limit", "1"};
    args.insert(args.end(), more.begin(), more.end());
    return Spawn(args);
  };
  // A child plays until a board is finished and twenty seconds are counted: killed then.
  pid_t a = run({"--autoplay", "--age", "2"});
  bool played = WaitFor(
      [&] {
        // The order matters: a count of 20 proves that the store exists, and only then is the
        // string read from it.
        return StoredInt(dir, PlayTimeKeeper::kSecondsKey) >= 20 &&
               !StoredString(dir, PlayedBoards::kKey).empty();
      },
      120);
  // Killed before the assertion, so that a wait that ran out does not leave the game running
  // behind the test.
  Kill(a);
  ASSERT_TRUE(played);
  // Read after the kill and not taken from the last poll, as the game may have saved once more in
  // between.
  int seconds = StoredInt(dir, PlayTimeKeeper::kSecondsKey);
  std::string boards = StoredString(dir, PlayedBoards::kKey);

  // Started again, the count goes on from there (never from nought) until the minute is up;
  // killed again once the goodbye screen has stopped it.
  pid_t b = run({});
  // Starts at the largest int so that the first poll replaces it. Keeping the minimum catches a
  // count that restarts from 0 and climbs again between the start and the minute, which the last
  // value alone would hide.
  int lowest = INT_MAX;
  bool up = WaitFor(
      [&] {
        int now = StoredInt(dir, PlayTimeKeeper::kSecondsKey);
        lowest = std::min(lowest, now);
        return now >= 60;
      },
      120);
  // Gives the goodbye screen time to come up after the count reaches 60, so the kill falls while
  // it is showing.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Kill(b);
  ASSERT_TRUE(up);
  EXPECT_GE(lowest, seconds);
  // The second run has no autoplay, so nobody finishes a board and the record must come through
  // unchanged.
  EXPECT_EQ(StoredString(dir, PlayedBoards::kKey), boards);

  // A third start opens on the goodbye screen at once.
  fs::path dump = dir / "scene.json";
  pid_t c = run({"--quit-after", "3", "--dump-scene", dump.string()});
  int status = 0;
  waitpid(c, &status, 0);
  // This run ends by itself through its quit flag. WIFEXITED comes first because the exit status
  // means something only for a process that was not ended by a signal.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  auto scene = nlohmann::json::parse(std::ifstream(dump));
  // Stays false if the dump has no such object at all, so an absent screen fails like an inactive
  // one.
  bool goodbye = false;
  for (auto& o : scene["objects"])
    if (o["name"] == "GoodbyeScreen") goodbye = o["active"].get<bool>();
  EXPECT_TRUE(goodbye);
  // The limit of 60 plus 15 seconds of slack: the count must not run on across the goodbye and
  // another start.
  EXPECT_LE(StoredInt(dir, PlayTimeKeeper::kSecondsKey), 75);
  fs::remove_all(dir);
}

// Two copies of the game on one data dir: one plays two minutes in a moment (--fast) while
// the other, started with it, plays on in real time and writes its own smaller count after.
TEST(PlayTime, TwoCopiesOnOneDataDirNeverLowerTheDaysCount) {
  fs::path dir = fs::temp_directory_path() / ("sm-two-" + std::to_string(getpid()));
  fs::remove_all(dir);
  const std::string game = SM_GAME_BINARY;
  const std::vector<std::string> common{game,         "--headless",   "--data-dir",
                                        dir.string(), "--play-limit", "30"};
  auto with = [&](std::vector<std::string> more) {
    auto args = common;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  pid_t slow = Spawn(with({"--quit-after", "12"}));
  pid_t fast = Spawn(with({"--fast", "--quit-after", "120"}));
  int a = 0, b = 0;
  waitpid(fast, &a, 0);
  EXPECT_GE(StoredInt(dir, PlayTimeKeeper::kSecondsKey), 115);
  waitpid(slow, &b, 0);
  ASSERT_TRUE(WIFEXITED(a) && WEXITSTATUS(a) == 0 && WIFEXITED(b) && WEXITSTATUS(b) == 0);
  EXPECT_GE(StoredInt(dir, PlayTimeKeeper::kSecondsKey), 115);
  fs::remove_all(dir);
}

// A real window on a display (run under Xvfb): a menu at rest draws about a frame a second,
// yet its minute is a minute of play time.
TEST(PlayTimeWindow, AMinuteOfARestingMenuInARealWindowCountsAMinute) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (the test runs under xvfb-run)";
  fs::path dir = fs::temp_directory_path() / ("sm-window-" + std::to_string(getpid()));
  fs::remove_all(dir);
  pid_t pid = Spawn(
      {SM_GAME_BINARY, "--data-dir", dir.string(), "--play-limit", "30", "--quit-after", "60"});
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  int counted = StoredInt(dir, PlayTimeKeeper::kSecondsKey);
  EXPECT_GE(counted, 58);
  EXPECT_LE(counted, 62);
  fs::remove_all(dir);
}

// A full disk: a small tmpfs of the test's own (in a user and mount namespace) holds the data
// dir; filled up, SQLite cannot even size its log's index there. The stored limit, its goodbye
// and the consent answer still hold, the corner says settings cannot be saved, and what is set
// meanwhile is written once there is room again.
TEST(PlayTime, OnAFullDiskTheLimitTheGoodbyeAndTheConsentHoldAndTheCornerSaysSo) {
  if (RunOnSmallDisk("PlayTime.OnAFullDiskTheLimitTheGoodbyeAndTheConsentHoldAndTheCornerSaysSo",
                     4))
    return;
  const std::string dir = SmallDisk();
  const HarnessOptions opts{.dataDir = dir, .lang = "en_IE"};  // in the EU: the consent asks
  {
    Harness game(opts);
    Flags flags;
    flags.playLimit = 1;
    ASSERT_TRUE(StartGame(game, flags));
    ASSERT_TRUE(Live(game, "GDPRWnd"));
    game.tap(game.find("GDPRWnd")->Find("Card/No"));
    game.runFor(61);
    ASSERT_TRUE(Live(game, "GoodbyeScreen"));
  }
  // Not a byte left.
  const fs::path filler = fs::path(dir) / "filler";
  {
    std::ofstream fill(filler, std::ios::binary);
    const std::string block(1 << 16, 'x');
    while (fill.write(block.data(), block.size())) fill.flush();
  }
  {
    Harness game(opts);
    ASSERT_TRUE(StartGame(game));
    EXPECT_TRUE(Live(game, "GoodbyeScreen"));
    EXPECT_FALSE(Live(game, "GDPRWnd"));
    EXPECT_EQ(PlayTimeKeeper::LimitMinutes(), 1);
    // More time, then another limit: both hold, and the corner says they are not saved.
    game.tap(game.find("GrownUpButton"));
    AnswerTheSum(game);
    game.runFrames(2);
    EXPECT_FALSE(Live(game, "GoodbyeScreen"));
    OpenTheCorner(game);
    game.tap(game.find("Limit15"));
    ASSERT_TRUE(Live(game, "NotSavedText"));
    EXPECT_NE(game.find("NotSavedText")->GetComponent<Text>()->text.find("cannot be saved"),
              std::string::npos);
    game.tap(game.find("ParentsPanel")->Find("Card/Close"));
    EXPECT_EQ(PlayTimeKeeper::LimitMinutes(), 15);
    // Room again: the next count written takes the rest with it.
    fs::remove(filler);
    game.runFor(PlayTimeKeeper::kSaveEvery + 1);
    EXPECT_TRUE(PlayerPrefs::CanSave());
  }
  Harness game(opts);
  ASSERT_TRUE(StartGame(game));
  EXPECT_EQ(PlayTimeKeeper::LimitMinutes(), 15);
  EXPECT_FALSE(Live(game, "GoodbyeScreen"));
  EXPECT_FALSE(Live(game, "GDPRWnd"));
}

// ------------------------------------------------------------------ the bots

TEST(PlayTime, TheBotsAnswerTheGoodbyeAsAGrownUpAndPlayOn) {
  struct Case {
    const char* bot;
    bool autoplay, monkey;
  };
  for (Case c : {Case{"autoplay", true, false}, Case{"monkey", false, true}}) {
    SCOPED_TRACE(c.bot);
    Harness game;
    Flags flags;
    flags.autoplay = c.autoplay;
    flags.monkey = c.monkey;
    // Enough for 4000 events a second over the 250 seconds, so that the monkey does not run out of
    // events before the time is over.
    flags.monkeyEvents = 1000000;
    flags.playLimit = 1;
    game.start([flags] { RegisterGame(flags); });
    game.runFor(250);
    // At a minute a time the limit could be met at 60, 120, 180 and 240 seconds at the earliest.
    // Boards being finished and the goodbye itself delay that, so two grants are asked for: one
    // could be a single lucky answer, a second shows that play went on.
    EXPECT_GE(PlayerPrefs::GetInt(PlayTimeKeeper::kGrantsKey), 2);
    auto days = PlayedBoards::Parse(PlayerPrefs::GetString(PlayedBoards::kKey));
    ASSERT_EQ(days.size(), 1u);
    EXPECT_GE(days[0].total(), 5);
    // The bots press whatever they find, so this makes sure that none of it asked the game to
    // quit.
    EXPECT_FALSE(Application::quitRequested());
  }
}
