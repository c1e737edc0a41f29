#include "shell/CalculatorController.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "platform/random.h"
#include "platform/time.h"
#include "shell/GlobalController.h"
#include "shell/MusicSoundController.h"

using namespace engine;

Ref<CalculatorController> CalculatorController::current;

namespace {
void PickSound() {
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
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
  int a = Random::Range(1, 10);
  int b = Random::Range(1, 10);
  _rightAnswer = a + b;
  if (TaskText) TaskText->text = std::to_string(a) + " + " + std::to_string(b) + " =";
  if (ResultPanelText) ResultPanelText->text.clear();
}

void CalculatorController::NumberEnter(int buttonNumber) {
  FinishWrongAnswer();
  if (ResultPanelText && ResultPanelText->text.size() <= 1)
    ResultPanelText->text += std::to_string(buttonNumber);
  PickSound();
}

void CalculatorController::DeleteDigit() {
  FinishWrongAnswer();
  if (ResultPanelText && !ResultPanelText->text.empty()) ResultPanelText->text.pop_back();
  PickSound();
}

void CalculatorController::ConfirmAnswer() {
  FinishWrongAnswer();
  // With no digit entered there is nothing to check: the sum stays.
  if (ResultPanelText && !ResultPanelText->text.empty()) {
    if (std::stoi(ResultPanelText->text) == _rightAnswer) {
      // Taken out first: one right answer lets one thing through, once.
      auto unlocked = std::exchange(_callBack, nullptr);
      if (unlocked) unlocked();
      if (СalculatorPanel) СalculatorPanel->SetActive(false);
    } else if (answerBox && wrongAnswerSeconds > 0) {
      shake_ = StartCoroutine(ShowWrongAnswer());
    } else {
      GenerateTask();
    }
  }
  PickSound();
}

void CalculatorController::Hide() {
  FinishWrongAnswer();
  _callBack = nullptr;  // put away unanswered: what it guarded stays shut
  if (СalculatorPanel) СalculatorPanel->SetActive(false);
  PickSound();
}

engine::Routine CalculatorController::ShowWrongAnswer() {
  // The wrong answer stays in view, red, and the box shakes "no"; then a new sum.
  boxRest_ = answerBox->localPosition;
  answerColor_ = ResultPanelText->color;
  ResultPanelText->color = {0.85f, 0.15f, 0.15f, 1};
  // Real time: a house ad behind the check holds game time still.
  for (float t = 0; t < wrongAnswerSeconds; t += Time::unscaledDeltaTime()) {
    float fade = 1 - t / wrongAnswerSeconds;
    answerBox->localPosition.x =
        boxRest_.x + 28 * fade * std::sin(t * 2 * std::numbers::pi_v<float> * 6);
    co_await NextFrame();
  }
  shake_.Reset();
  answerBox->localPosition = boxRest_;
  ResultPanelText->color = answerColor_;
  GenerateTask();
}

void CalculatorController::FinishWrongAnswer() {
  if (!shake_.Running()) return;
  StopCoroutine(shake_);
  shake_.Reset();
  answerBox->localPosition = boxRest_;
  ResultPanelText->color = answerColor_;
  GenerateTask();
}
