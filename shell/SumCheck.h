// The rule of the adult check, apart from its panel: a sum that a grown-up works out in their
// head in a few seconds and a child of five cannot count. Both numbers have two digits and
// the answer three, so no answer lies within reach of fingers; the sum stays until it is
// answered (no skipping to an easier one), and every wrong answer makes the keypad wait
// longer before it takes the next: 3 s, then 6, 12, 24, 48 and at most a minute. A right
// answer starts the count of wrong ones afresh.
#pragma once
#include <functional>
#include <string>

class SumCheck {
 public:
  /// A random whole number in [low, high).
  using Pick = std::function<int(int low, int high)>;
  enum class Answer { Nothing, Wrong, Right };

  static constexpr int kMostDigits = 3;
  static constexpr double kFirstPause = 3, kLongestPause = 60;

  /// The wait after the n-th wrong answer in a row (n ≥ 1).
  static double PauseAfter(int wrongAnswers);

  /// Draws the next sum and empties the answer; the wait, if one is running, goes on.
  void NewSum(const Pick& pick);
  int a() const { return a_; }
  int b() const { return b_; }
  /// "a + b =", as the panel shows it.
  std::string Task() const;
  const std::string& entered() const { return entered_; }

  /// The keypad takes no key while a wait runs (times in seconds of real time).
  bool Paused(double now) const { return now < pausedUntil_; }
  /// How much of the wait has passed, 0 to 1 (1 when none runs).
  double PausePassed(double now) const;

  /// A digit key; false when it was not taken (waiting, or the answer is full).
  bool Digit(int digit, double now);
  /// The back key; false when there was nothing to take away or the keypad waits.
  bool Back(double now);
  /// The OK key. A wrong answer empties the answer and starts the wait.
  Answer Confirm(double now);

 private:
  int a_ = 0, b_ = 0;
  std::string entered_;
  int wrongAnswers_ = 0;
  double pauseStart_ = 0, pausedUntil_ = 0;
};
