#include "shell/CalculatorController.h"

#include <utility>

#include "platform/input.h"
#include "platform/per_run.h"
#include "platform/random.h"
#include "platform/time.h"
#include "shell/GlobalController.h"
#include "shell/MusicSoundController.h"
#include "shell/SumCheck.h"

using namespace engine;

Ref<CalculatorController> CalculatorController::current;

namespace {
// One rule for the whole run: a rest that began in the menu goes on over a board's check, and
// putting the panel away and opening it again does not end it.
PerRun<SumCheck> g_check;

void PickSound() {
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

// Real time: a house ad behind the check holds game time still.
double Now() {
  return Time::realtimeSinceStartup();
}
}  // namespace

void CalculatorController::Start() {
  current = this;
  if (auto* gc = GlobalController::current.get()) gc->SetText(caption, "CallsText", false);
}

void CalculatorController::SetupAndShowCalculator(std::function<void()> callback) {
  _callBack = std::move(callback);
  GenerateTask();
  if (СalculatorPanel) {
    СalculatorPanel->SetActive(true);
    // Over every window and full-screen ad of the scene, whoever opened it.
    for (GameObject* go = СalculatorPanel; go; go = go->parent()) go->SetAsLastSibling();
  }
}

void CalculatorController::GenerateTask() {
  g_check->NewSum([](int low, int high) { return Random::Range(low, high); });
  _rightAnswer = g_check->a() + g_check->b();
  Show();
}

void CalculatorController::NumberEnter(int buttonNumber) {
  if (g_check->Paused(Now())) return;  // a resting keypad gives nothing to play with
  g_check->Digit(buttonNumber, Now());
  Show();
  PickSound();
}

void CalculatorController::DeleteDigit() {
  if (g_check->Paused(Now())) return;
  g_check->Back(Now());
  Show();
  PickSound();
}

void CalculatorController::ConfirmAnswer() {
  if (g_check->Paused(Now())) return;
  if (g_check->Confirm(Now()) == SumCheck::Answer::Right) {
    // Taken out first: one right answer lets one thing through, once.
    auto unlocked = std::exchange(_callBack, nullptr);
    if (unlocked) unlocked();
    if (СalculatorPanel) СalculatorPanel->SetActive(false);
  }
  Show();
  PickSound();
}

void CalculatorController::Hide() {
  _callBack = nullptr;  // put away unanswered: what it guarded stays shut
  if (СalculatorPanel) СalculatorPanel->SetActive(false);
  PickSound();
}

void CalculatorController::Update() {
  // A grown-up at a keyboard types the sum: the digits, Backspace and Enter.
  if (СalculatorPanel && СalculatorPanel->activeInHierarchy()) {
    for (int d = 0; d <= 9; ++d)
      if (Input::GetKeyDown(DigitKey(d))) {
        NumberEnter(d);
        typed_ = true;
      }
    if (Input::GetKeyDown(Key::Backspace)) DeleteDigit();
    // Enter confirms what was typed (a key framed by Tab is pressed with Enter instead).
    if (typed_ && Input::GetKeyDown(Key::Enter)) {
      typed_ = false;
      ConfirmAnswer();
    }
  } else {
    typed_ = false;
  }
  if (resting_ ||
      (СalculatorPanel && СalculatorPanel->activeInHierarchy() && g_check->Paused(Now())))
    Show();
}

void CalculatorController::Show() {
  const double now = Now();
  if (TaskText) TaskText->text = g_check->Task();
  if (ResultPanelText) ResultPanelText->text = g_check->entered();
  bool rest = g_check->Paused(now);
  if (clock) clock->SetActive(rest);
  // The hand goes once around, clockwise, over the whole rest.
  if (clockHand && rest)
    clockHand->localRotation = static_cast<float>(-360 * g_check->PausePassed(now));
  if (rest != resting_)
    for (Image* key : keys)
      if (key) key->color.a = rest ? 0.35f : 1;
  resting_ = rest;
}
