// The adult check: a sum of two digits to solve on a keypad before an outward link opens.
#pragma once
#include <functional>

#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

class CalculatorController : public engine::Component {
 public:
  static engine::Ref<CalculatorController> current;

  engine::Text* TaskText = nullptr;
  engine::Text* ResultPanelText = nullptr;
  engine::GameObject* СalculatorPanel = nullptr;  // the first letter is a Cyrillic Es
  std::function<void()> _callBack;
  int _rightAnswer = 0;

  void Start() override;

  void SetupAndShowCalculator(std::function<void()> callback);
  void GenerateTask();
  void NumberEnter(int buttonNumber);
  void ConfirmAnswer();
  /// Puts the panel away without answering (its close control).
  void Hide();
};
