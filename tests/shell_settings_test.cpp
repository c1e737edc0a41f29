// The settings panel: sound and music switches kept across runs, the rating link, and the
// privacy page behind the sum for grown-ups.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/game.h"
#include "platform/audio.h"
#include "platform/headless/harness.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/CalculatorController.h"
#include "shell/GlobalController.h"
#include "shell/MusicSoundController.h"
#include "shell/SumCheck.h"
#include "tests/game_steps.h"
#include "tests/scratch_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// An image without a picture gives an empty path, so a comparison with an icon name fails cleanly
// instead of reading through null. The object itself must exist.
std::string Icon(Harness& game, const char* name) {
  auto* image = game.find(name)->GetComponent<Image>();
  return image->picture ? image->picture->path : "";
}

bool Visible(Harness& game, const char* name) {
  auto* go = game.find(name);
  return go && go->activeInHierarchy();
}

// "<hidden>" keeps a text that is not showing apart from one that is showing but empty. A check
// for "" therefore also proves that the panel is open.
std::string Shown(Harness& game, const char* name) {
  auto* go = game.find(name);
  return go && go->activeInHierarchy() ? go->GetComponent<Text>()->text : "<hidden>";
}

// Reads "a + b =" off the panel.
int Sum(Harness& game) {
  int a = 0, b = 0;
  // sscanf returns how many numbers it read. Anything but two, as with the "<hidden>" text of a
  // closed panel, gives -1.
  if (std::sscanf(Shown(game, "TaskText").c_str(), "%d + %d =", &a, &b) != 2) return -1;
  return a + b;
}

// Taps one key per digit, so "100" taps Key1, Key0 and Key0. The panel must be open, and KeyOk is
// left to the caller.
void Enter(Harness& game, const std::string& digits) {
  for (char d : digits) game.tap(game.find(std::string("Key") + d));
}

// Starts from the menu, as the privacy button is on the settings panel. The button leads to the
// sum, not straight to the page.
void OpenPrivacyCheck(Harness& game) {
  game.tap(game.find("SettingsButton"));
  game.tap(game.find("PrivacyButton"));
}
}  // namespace

TEST(SettingsSwitches, OffIsSilentOnClicksAndKeepsItsIcon) {
  struct Case {
    const char* button;
    const char* key;
    const char* on;
    const char* off;
  } cases[] = {{"SoundSwitch", "soundMode", "Textures/UI/SoundOn", "Textures/UI/SoundOff"},
               {"MusicSwitch", "musicMode", "Textures/UI/MusicOn", "Textures/UI/MusicOff"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.button);
    Harness game;
    ASSERT_TRUE(RunToMenu(game));
    game.tap(game.find("SettingsButton"));
    EXPECT_EQ(Icon(game, c.button), c.on);
    // Counted after the settings panel is open, because opening it clicks as well.
    long clicks = Count(game.sounds(), "Sounds/pickItem003");
    game.tap(game.find(c.button));
    EXPECT_EQ(Icon(game, c.button), c.off);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0);
    EXPECT_EQ(Count(game.sounds(), "Sounds/pickItem003"), clicks) << "switching off is silent";
    game.tap(game.find(c.button));
    EXPECT_EQ(Icon(game, c.button), c.on);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1);
    EXPECT_EQ(Count(game.sounds(), "Sounds/pickItem003"), clicks + 1) << "switching on clicks";
  }
}

TEST(SettingsSwitches, SurviveARestartOfTheGame) {
  ScratchDir scratch;
  const std::string& dir = scratch.path;
  {
    // The first game is destroyed at the end of its block, before the second opens the same
    // folder. What the second one shows must therefore have been stored there.
    Harness game({.dataDir = dir});
    ASSERT_TRUE(RunToMenu(game));
    game.tap(game.find("SettingsButton"));
    game.tap(game.find("SoundSwitch"));
    game.tap(game.find("MusicSwitch"));
  }
  {
    Harness game({.dataDir = dir});
    ASSERT_TRUE(RunToMenu(game));
    EXPECT_EQ(Count(game.sounds(), "Music/DarkRed"), 0);
    game.tap(game.find("SettingsButton"));
    EXPECT_EQ(Icon(game, "SoundSwitch"), "Textures/UI/SoundOff");
    EXPECT_EQ(Icon(game, "MusicSwitch"), "Textures/UI/MusicOff");
    game.tap(game.find("Close"));
    game.tap(game.find("PackButton0"));
    game.frame();
    EXPECT_EQ(SceneManager::activeSceneIndex(), 2) << "no jingle to wait for";
  }
  fs::remove_all(dir);
}

TEST(SettingsLinks, RatingWaitsForTheSumLikeEveryLink) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  game.tap(game.find("SettingsButton"));
  game.tap(game.find("RateButton"));
  EXPECT_TRUE(game.urls().empty());
  ASSERT_TRUE(Visible(game, "CalculatorPanel"));
  AnswerAdultCheck(game);
  auto events = game.analyticsEvents();
  auto before = std::find(events.begin(), events.end(), "Click_Rate_before\u0421alculator");
  auto after = std::find(events.begin(), events.end(), "Click_Rate_after\u0421alculator");
  ASSERT_NE(before, events.end());
  ASSERT_NE(after, events.end());
  // Both iterators point into the same list, so comparing them compares the order in which the
  // events were logged.
  EXPECT_LT(before, after);
  EXPECT_EQ(game.urls(), std::vector<std::string>{"https://example.org/apps/shadow-match/rate"});
  EXPECT_FALSE(Visible(game, "CalculatorPanel"));
}

TEST(AdultCheck, TheRightSumOpensThePrivacyPageAndClosesThePanel) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  OpenPrivacyCheck(game);
  ASSERT_TRUE(Visible(game, "CalculatorPanel"));
  EXPECT_EQ(game.find("CalculatorPanel")->Find("Card/Caption")->GetComponent<Text>()->text,
            "For grown-ups");
  EXPECT_TRUE(game.urls().empty());
  // The numbers change from one opening to another, so the answer is read off the panel.
  Enter(game, std::to_string(Sum(game)));
  game.tap(game.find("KeyOk"));
  EXPECT_EQ(game.urls(), std::vector<std::string>{"https://example.org/index.php/Privacy_Policy"});
  EXPECT_FALSE(Visible(game, "CalculatorPanel"));
}

TEST(AdultCheck, AWrongAnswerRestsTheKeypadBehindAClockLongerEachTimeAndTheSumStays) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  OpenPrivacyCheck(game);
  GameObject* clock = game.find("Clock");
  ASSERT_NE(clock, nullptr);
  EXPECT_FALSE(clock->activeInHierarchy());
  // The rest after the first, second and third wrong answer in a row.
  for (double rest : {3.0, 6.0, 12.0}) {
    SCOPED_TRACE(rest);
    // 100 is wrong for whatever sum is showing, since the sums start at 101.
    Enter(game, "100");
    game.tap(game.find("KeyOk"));
    EXPECT_EQ(Shown(game, "ResultPanelText"), "");
    EXPECT_TRUE(clock->activeInHierarchy());
    EXPECT_LT(game.find("Key5")->GetComponent<Image>()->color.a, 0.5f) << "the keys rest, pale";
    // A child's taps meanwhile take nothing and make no sound.
    long clicks = Count(game.sounds(), "Sounds/pickItem003");
    Enter(game, "5");
    game.tap(game.find("KeyOk"));
    EXPECT_EQ(Shown(game, "ResultPanelText"), "");
    EXPECT_EQ(Count(game.sounds(), "Sounds/pickItem003"), clicks);
    // Put away and opened again, the rest goes on.
    game.tap(game.find("CalculatorPanel")->Find("Card/Close"));
    OpenPrivacyCheck(game);
    EXPECT_TRUE(clock->activeInHierarchy());
    // Stops one second short of the end, then goes 0.1 past it. For the first rest that is 2
    // seconds with the clock still up, and 3.1 seconds with it gone.
    game.runFor(rest - 1);
    EXPECT_TRUE(clock->activeInHierarchy());
    game.runFor(1.1);
    EXPECT_FALSE(clock->activeInHierarchy());
    EXPECT_EQ(game.find("Key5")->GetComponent<Image>()->color.a, 1);
  }
  EXPECT_TRUE(game.urls().empty());
  Enter(game, std::to_string(Sum(game)));
  game.tap(game.find("KeyOk"));
  EXPECT_EQ(game.urls().size(), 1u);
  // A right answer starts afresh: the next slip rests three seconds again.
  OpenPrivacyCheck(game);
  Enter(game, "100");
  game.tap(game.find("KeyOk"));
  // This is the fourth wrong answer in the test but the first since a right one. If the earlier
  // three still counted, the clock would not be gone after 3.1 seconds.
  game.runFor(3.1);
  EXPECT_FALSE(clock->activeInHierarchy());
}

TEST(AdultCheck, TheSumStaysWhileItIsAnsweredWrong) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  OpenPrivacyCheck(game);
  const std::string task = Shown(game, "TaskText");
  for (int attempt = 0; attempt < 3; ++attempt) {
    Enter(game, "100");
    game.tap(game.find("KeyOk"));
    // PauseAfter takes the number of wrong answers so far, starting from 1, while the loop counts
    // from 0. The wait must outlast the rest, because the keypad ignores the next answer until
    // then.
    game.runFor(SumCheck::PauseAfter(attempt + 1) + 0.1);
    EXPECT_EQ(Shown(game, "TaskText"), task) << "no skipping to an easier sum";
  }
}

TEST(AdultCheck, AtMostThreeDigitsAndEveryKeyClicks) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  OpenPrivacyCheck(game);
  long clicks = Count(game.sounds(), "Sounds/pickItem003");
  // The fourth digit is not added to the answer, yet its key still clicks, hence four clicks for
  // three digits.
  Enter(game, "1234");
  EXPECT_EQ(Shown(game, "ResultPanelText"), "123");
  EXPECT_EQ(Count(game.sounds(), "Sounds/pickItem003"), clicks + 4);
}

TEST(AdultCheck, TheBackKeyTakesTheLastDigitAwayAndAFixedAnswerOpens) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  OpenPrivacyCheck(game);
  ASSERT_NE(game.find("KeyBack"), nullptr);
  game.tap(game.find("KeyBack"));  // nothing to take: nothing happens
  EXPECT_EQ(Shown(game, "ResultPanelText"), "");
  const std::string right = std::to_string(Sum(game));
  // The last digit slips onto its neighbour, then is mended.
  const std::string slip = right.substr(0, right.size() - 1) + (right.back() == '9' ? '8' : '9');
  // With 134 as the right answer the slip is 139, and with 139 it is 138, so the two differ in the
  // last digit alone. One tap on the back key leaves 13, and the right last digit completes the
  // answer.
  Enter(game, slip);
  game.tap(game.find("KeyBack"));
  EXPECT_EQ(Shown(game, "ResultPanelText"), slip.substr(0, slip.size() - 1));
  Enter(game, right.substr(right.size() - 1));
  EXPECT_EQ(Shown(game, "ResultPanelText"), right);
  game.tap(game.find("KeyOk"));
  EXPECT_EQ(game.urls().size(), 1u);
}

// On every shape of window the back key is a key of its own: it takes the last digit away and
// types none (upright it once lay on the 0).
TEST(AdultCheck, OnEveryShapeTheBackKeyTakesADigitAwayAndTypesNone) {
  // One wide window and two upright ones of different proportions, since the place of the keys
  // depends on the shape.
  struct Shape {
    int width, height;
  } shapes[] = {{1920, 1080}, {1080, 1920}, {1170, 2535}};
  for (auto& shape : shapes) {
    SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
    Harness game({.width = shape.width, .height = shape.height});
    ASSERT_TRUE(RunToMenu(game));
    OpenPrivacyCheck(game);
    ASSERT_TRUE(Visible(game, "CalculatorPanel"));
    Enter(game, "7");
    ASSERT_EQ(Shown(game, "ResultPanelText"), "7");
    ASSERT_NE(game.find("KeyBack"), nullptr);
    game.tap(game.find("KeyBack"));
    EXPECT_EQ(Shown(game, "ResultPanelText"), "") << "the back key typed a digit";
    AnswerAdultCheck(game);
    EXPECT_EQ(game.urls().size(), 1u);
  }
}

TEST(AdultCheck, EverySumIsTwoTwoDigitNumbersWithAThreeDigitAnswer) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  // Started outside the possible range, so the first sum replaces both values.
  int lowest = 999, highest = 0;
  for (int i = 0; i < 300; ++i) {
    OpenPrivacyCheck(game);
    int a = 0, b = 0;
    ASSERT_EQ(std::sscanf(Shown(game, "TaskText").c_str(), "%d + %d =", &a, &b), 2);
    for (int n : {a, b}) {
      // Each number is between 11 and 99 and not a multiple of ten, which puts the highest
      // possible sum at 99 + 99 = 198.
      ASSERT_GE(n, 11);
      ASSERT_LE(n, 99);
      ASSERT_NE(n % 10, 0) << "no round numbers";
    }
    ASSERT_GE(a + b, 101) << "no answer a child can count";
    lowest = std::min(lowest, a + b);
    highest = std::max(highest, a + b);
    // Both panels are closed, so that the next round can open them again from the menu and get a
    // new sum.
    game.tap(game.find("CalculatorPanel")->Find("Card/Close"));
    game.tap(game.find("SettingsPanel")->Find("Card/Close"));
  }
  // With sums from 101 to 198, 300 rounds should come near both ends. These bounds would catch a
  // generator that stays within a narrow part of the range.
  EXPECT_LE(lowest, 110);
  EXPECT_GE(highest, 185);
}

TEST(SettingsSwitches, AStoredModeOtherThanOneShowsOffAndTheSwitchTurnsItOn) {
  struct Case {
    const char* button;
    const char* key;
    const char* on;
    const char* off;
  } cases[] = {{"SoundSwitch", "soundMode", "Textures/UI/SoundOn", "Textures/UI/SoundOff"},
               {"MusicSwitch", "musicMode", "Textures/UI/MusicOn", "Textures/UI/MusicOff"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.button);
    Harness game;
    PlayerPrefs::SetInt(c.key, 2);
    ASSERT_TRUE(RunToMenu(game));
    game.tap(game.find("SettingsButton"));
    EXPECT_EQ(Icon(game, c.button), c.off) << "the game is silent, so the icon says so";
    // Mode 2 is treated as off, so the first tap must store 1. A switch that took any value but 0
    // for on would store 0 here.
    game.tap(game.find(c.button));
    EXPECT_EQ(Icon(game, c.button), c.on);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1);
  }
}

TEST(SettingsSwitches, TheSoundSwitchMutesTheEffectsChannelAtOnce) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  AudioSource* effects = MusicSoundController::current->currentSoundController;
  ASSERT_NE(effects, nullptr);
  EXPECT_FALSE(effects->mute());
  game.tap(game.find("SettingsButton"));  // its click is still ringing on the channel
  game.tap(game.find("SoundSwitch"));
  EXPECT_TRUE(effects->mute());
  // Sound and music have channels of their own, and the sound switch must leave the music playing.
  EXPECT_FALSE(MusicSoundController::current->currentMusicController->mute());
  game.tap(game.find("SoundSwitch"));
  EXPECT_FALSE(effects->mute());
}

TEST(SettingsLinks, TheRatingEventIsLoggedBeforeThePageOpens) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  // A link the platform refuses says so in the log at the moment it would open: by then the
  // event must be in the analytics lines.
  GlobalController::current->SetRateUsGameLink("store:rate");
  std::vector<std::string> eventsAtOpen;
  bool opened = false;
  // The events are copied inside the handler, at the moment of the refusal. Read after the tap,
  // they would say nothing about which came first.
  auto id =
      Debug::logMessageReceived().Add([&](const std::string& message, const std::string&, LogType) {
        if (message.find("OpenURL refused: store:rate") == std::string::npos) return;
        opened = true;
        eventsAtOpen = game.analyticsEvents();
      });
  game.tap(game.find("SettingsButton"));
  game.tap(game.find("RateButton"));
  // The handler refers to local variables of this test, so it has to be removed before they go out
  // of scope.
  Debug::logMessageReceived().Remove(id);
  ASSERT_TRUE(opened);
  EXPECT_EQ(Count(eventsAtOpen, "Click_Rate_before\u0421alculator"), 1);
  EXPECT_EQ(Count(eventsAtOpen, "Click_Rate_after\u0421alculator"), 1);
}

TEST(SettingsPanel, WithoutAFeedTheRatingStarStandsWhereBothWouldLeavingNoGap) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  game.tap(game.find("SettingsButton"));
  // Gives the row time to arrange its buttons before their places are read.
  game.runFrames(2);
  ASSERT_FALSE(Visible(game, "MoreGamesButton"));
  // The star takes the middle of the row it would share with "More games".
  EXPECT_NEAR(game.screenOf(*game.find("RateButton")).x, game.screenOf(*game.find("LinksRow")).x,
              1);
  // And with the button shown, the two stand side by side around that middle.
  game.find("MoreGamesButton")->SetActive(true);
  game.runFrames(2);
  float rate = game.screenOf(*game.find("RateButton")).x;
  float more = game.screenOf(*game.find("MoreGamesButton")).x;
  float middle = game.screenOf(*game.find("LinksRow")).x;
  EXPECT_LT(rate, middle);
  // Compares the distances on either side of the middle: with the middle at 960, a star at 860
  // needs the other button at 1060, give or take a pixel.
  EXPECT_NEAR(more - middle, middle - rate, 1);
}
