// The adult check against the one it must stop: a child of five who counts on its fingers up
// to ten and otherwise taps digits and the tick, two taps a second, for five minutes. First
// the check's own rule with ten thousand such children, then one of them in the real game.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "platform/headless/harness.h"
#include "platform/time.h"
#include "shell/SumCheck.h"
#include "tests/game_steps.h"

using namespace engine;

namespace {

constexpr double kTry = 5 * 60;  // seconds a child keeps at it
constexpr double kTap = 0.5;     // two taps a second

// What the child taps next for the sum in view: its answer when it can count it, otherwise
// one to three random digits; then the tick.
std::string ChildsTaps(int answer, std::mt19937& rng) {
  if (answer <= 10) return std::to_string(answer) + "k";
  std::string taps;
  for (int n = std::uniform_int_distribution(1, 3)(rng); n > 0; --n)
    taps += static_cast<char>('0' + std::uniform_int_distribution(0, 9)(rng));
  return taps + "k";
}

// One five-minute try of the rule by the child; true when it got through.
bool ChildPasses(std::mt19937& rng) {
  SumCheck check;
  SumCheck::Pick pick = [&rng](int low, int high) {
    return std::uniform_int_distribution(low, high - 1)(rng);
  };
  check.NewSum(pick);
  for (double t = 0; t < kTry;) {
    for (char key : ChildsTaps(check.a() + check.b(), rng)) {
      if (key == 'k') {
        if (check.Confirm(t) == SumCheck::Answer::Right) return true;
      } else {
        check.Digit(key - '0', t);
      }
      t += kTap;
    }
  }
  return false;
}

}  // namespace

TEST(AdultCheck, AChildOfFiveGetsThroughInUnderTwoTriesInAHundredAndAGrownUpAtTheFirst) {
  std::mt19937 rng(2027);
  const int tries = 10000;
  int passed = 0;
  for (int i = 0; i < tries; ++i) passed += ChildPasses(rng);
  EXPECT_LT(passed, tries * 2 / 100) << passed << " of " << tries << " five-minute tries passed";

  // A grown-up reads the sum and answers it: through at once, every time.
  for (int i = 0; i < 1000; ++i) {
    SumCheck check;
    check.NewSum(
        [&rng](int low, int high) { return std::uniform_int_distribution(low, high - 1)(rng); });
    for (char d : std::to_string(check.a() + check.b())) ASSERT_TRUE(check.Digit(d - '0', 0));
    ASSERT_EQ(check.Confirm(0), SumCheck::Answer::Right) << check.Task();
  }
}

TEST(AdultCheck, AChildOfFiveTappingTheRealKeypadForFiveMinutesOpensNothing) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  game.tap(game.find("SettingsButton"));
  game.tap(game.find("PrivacyButton"));
  ASSERT_TRUE(AdultCheckOpen(game));
  std::mt19937 rng(5);
  const double start = Time::realtimeSinceStartup();
  double next = start;
  int okTaps = 0;
  while (Time::realtimeSinceStartup() - start < kTry && AdultCheckOpen(game)) {
    int a = 0, b = 0;
    ASSERT_EQ(
        std::sscanf(game.find("TaskText")->GetComponent<Text>()->text.c_str(), "%d + %d =", &a, &b),
        2);
    for (char key : ChildsTaps(a + b, rng)) {
      game.runFor(next - Time::realtimeSinceStartup());
      game.tap(game.find(key == 'k' ? std::string("KeyOk") : std::string("Key") + key));
      okTaps += key == 'k';
      next += kTap;
    }
  }
  EXPECT_GT(okTaps, 100) << "the child kept at it";
  EXPECT_TRUE(AdultCheckOpen(game));
  EXPECT_TRUE(game.urls().empty()) << "the privacy page opened for a child";
}
