// The adult check: a sum to solve on a keypad before an outward link or a grown-ups' door
// opens (its rule: SumCheck). Every scene has one, in front of everything else when it opens.
// After a wrong answer the keypad rests for a while, shown by a clock in the answer box whose
// hand goes once around; meanwhile the keys are pale and silent.
#pragma once
#include <functional>
#include <vector>

#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

class CalculatorController : public engine::Component {
 public:
  static engine::Ref<CalculatorController> current;

  engine::Text* TaskText = nullptr;
  engine::Text* ResultPanelText = nullptr;
  /// The words over the sum, for the grown-up ("CallsText").
  engine::Text* caption = nullptr;
  engine::GameObject* СalculatorPanel = nullptr;  // the first letter is a Cyrillic Es
  std::function<void()> _callBack;
  int _rightAnswer = 0;
  /// The clock shown in the answer box while the keypad rests, and its hand.
  engine::GameObject* clock = nullptr;
  engine::GameObject* clockHand = nullptr;
  /// The keypad's keys, pale while it rests.
  std::vector<engine::Image*> keys;

  void Start() override;
  void Update() override;

  void SetupAndShowCalculator(std::function<void()> callback);
  void GenerateTask();
  void NumberEnter(int buttonNumber);
  /// The keypad's back key: takes away the last digit entered.
  void DeleteDigit();
  void ConfirmAnswer();
  /// Puts the panel away without answering (its close control).
  void Hide();

 private:
  /// Shows the sum, the answer and the rest as the rule holds them now.
  void Show();
  bool resting_ = false;
  bool typed_ = false;  // digits came from the keyboard since the last answer
};
