#include "shell/CalculatorController.h"

#include <string>

#include "platform/random.h"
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
}

void CalculatorController::SetupAndShowCalculator(std::function<void()> callback) {
  _callBack = std::move(callback);
  GenerateTask();
  if (СalculatorPanel) {
    СalculatorPanel->SetActive(true);
    СalculatorPanel->SetAsLastSibling();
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
  if (ResultPanelText && ResultPanelText->text.size() <= 1)
    ResultPanelText->text += std::to_string(buttonNumber);
  PickSound();
}

void CalculatorController::ConfirmAnswer() {
  // With no digit entered there is nothing to check: the sum stays.
  if (ResultPanelText && !ResultPanelText->text.empty()) {
    if (std::stoi(ResultPanelText->text) == _rightAnswer) {
      if (_callBack) _callBack();
      if (СalculatorPanel) СalculatorPanel->SetActive(false);
    } else {
      GenerateTask();
    }
  }
  PickSound();
}

void CalculatorController::Hide() {
  if (СalculatorPanel) СalculatorPanel->SetActive(false);
  PickSound();
}
