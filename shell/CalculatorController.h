// The adult check: a sum of two digits to solve on a keypad before an outward link or a
// grown-ups' door opens. Every scene has one, in front of everything else when it opens.
#pragma once
#include <functional>

#include "platform/handle.h"
#include "platform/routine.h"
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
  /// The box around the answer; a wrong answer shakes it, in red, before the new sum comes.
  engine::GameObject* answerBox = nullptr;
  float wrongAnswerSeconds = 0.6f;

  void Start() override;

  void SetupAndShowCalculator(std::function<void()> callback);
  void GenerateTask();
  void NumberEnter(int buttonNumber);
  /// The keypad's back key: takes away the last digit entered.
  void DeleteDigit();
  void ConfirmAnswer();
  /// Puts the panel away without answering (its close control).
  void Hide();

 private:
  engine::Routine ShowWrongAnswer();
  /// Ends a shake still going on (a key pressed meanwhile): the new sum comes at once.
  void FinishWrongAnswer();
  engine::RoutineHandle shake_;
  engine::Vec3 boxRest_;
  engine::Color answerColor_;
};
