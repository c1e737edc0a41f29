// The grown-ups' corner, reached from settings behind the sum: the child's age (four big
// picture buttons, each saying how many pictures its boards show), the daily play time with
// what is left of it today, and a small chart of the boards finished per pack over today and
// the seven days before. Everything stays on the device.
//
// A play time chosen here takes effect when the panel closes: lowered below what was played
// today, it must not put the goodbye screen over the grown-up who is still choosing.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

class ParentsPanel : public engine::Component {
 public:
  struct Choice {
    int value;
    engine::Image* card;                   // lit while chosen
    engine::Text* picturesText = nullptr;  // an age's line: how many pictures its boards show
  };
  std::vector<Choice> ageButtons;    // 2 to 5 years
  std::vector<Choice> limitButtons;  // minutes a day, 0 = no limit
  engine::Text* titleText = nullptr;
  engine::Text* ageText = nullptr;
  engine::Text* limitText = nullptr;
  engine::Text* offText = nullptr;
  engine::Text* todayText = nullptr;
  /// Says that settings cannot be saved now; shown only then.
  engine::Text* notSavedText = nullptr;
  /// What is left of today's play time under the chosen limit (empty without a limit).
  engine::Text* timeLeftText = nullptr;
  /// What no age means, and how the chosen age is taken back.
  engine::Text* noAgeText = nullptr;
  /// How the child plays: the calm-motion and one-switch switches, lit while on.
  engine::Image* calmCard = nullptr;
  engine::Image* oneSwitchCard = nullptr;
  engine::Text* calmText = nullptr;
  engine::Text* oneSwitchText = nullptr;
  engine::Text* chartText = nullptr;
  /// Said over the chart when nothing was finished on any of its days.
  engine::Text* nothingPlayedText = nullptr;
  /// Where the bars go, one column per day; rebuilt each time the panel opens.
  engine::GameObject* chart = nullptr;
  /// The colour key of the packs under the chart.
  engine::GameObject* legend = nullptr;

  static inline const engine::Color kChosen{0.62f, 0.86f, 0.45f, 1};
  static inline const engine::Color kNotChosen{1, 1, 1, 1};

  void OnEnable() override;
  /// The panel closes (or the menu goes): the play time chosen in it takes effect.
  void OnDisable() override;

  void ChooseAge(int age);
  /// Marks the play time chosen; it is stored when the panel closes.
  void ChooseLimit(int minutes);
  void SwitchCalmMotion();
  void SwitchOneSwitch();
  /// Shows the choices, today's play time and the chart as they are stored now.
  void Refresh();

 private:
  void ApplyLimit();
  void BuildChart();
  int chosenLimit_ = -1;  // -1: none chosen since the panel opened
  std::vector<std::string> Packs() const;
};
