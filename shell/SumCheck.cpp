/*
 * Draws a sum, collects the typed digits and judges them. The caller passes in the clock and the
 * random numbers, so nothing here reads time itself. Confirm sets the wait that Digit, Back and
 * Confirm then respect.
 */
#include "shell/SumCheck.h"

#include <algorithm>
#include <cmath>

double SumCheck::PauseAfter(int wrongAnswers) {
  if (wrongAnswers <= 0) return 0;
  // The fifth wrong answer gives 3 * 2^4 = 48; the sixth would give 96 and is cut to 60. Capping
  // the count at 30 keeps the power small.
  return std::min(kLongestPause, kFirstPause * std::pow(2.0, std::min(wrongAnswers, 30) - 1));
}

void SumCheck::NewSum(const Pick& pick) {
  // Round numbers are left out: 50 + 60 is a sum some children know by heart.
  do {
    a_ = pick(11, 100);
    b_ = pick(11, 100);
  } while (a_ % 10 == 0 || b_ % 10 == 0 || a_ + b_ <= 100);
  entered_.clear();
}

std::string SumCheck::Task() const {
  return std::to_string(a_) + " + " + std::to_string(b_) + " =";
}

double SumCheck::PausePassed(double now) const {
  if (now >= pausedUntil_ || pausedUntil_ <= pauseStart_) return 1;
  return std::clamp((now - pauseStart_) / (pausedUntil_ - pauseStart_), 0.0, 1.0);
}

bool SumCheck::Digit(int digit, double now) {
  if (Paused(now) || digit < 0 || digit > 9 || entered_.size() >= kMostDigits) return false;
  entered_ += static_cast<char>('0' + digit);
  return true;
}

bool SumCheck::Back(double now) {
  if (Paused(now) || entered_.empty()) return false;
  entered_.pop_back();
  return true;
}

SumCheck::Answer SumCheck::Confirm(double now) {
  // With no digit entered there is nothing to check.
  if (Paused(now) || entered_.empty()) return Answer::Nothing;
  // Digit lets in only 0 to 9 and at most three of them, so stoi can neither fail nor overflow.
  if (std::stoi(entered_) == a_ + b_) {
    wrongAnswers_ = 0;
    entered_.clear();
    return Answer::Right;
  }
  ++wrongAnswers_;
  pauseStart_ = now;
  pausedUntil_ = now + PauseAfter(wrongAnswers_);
  entered_.clear();
  return Answer::Wrong;
}
