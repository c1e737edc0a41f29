// The grown-ups' corner, reached from settings behind the sum: the child's age (four big
// picture buttons), the daily play time, and a small chart of the boards finished per pack
// over today and the seven days before. Everything stays on the device.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

class ParentsPanel : public engine::Component {
 public:
  struct Choice {
    int value;
    engine::Image* card;  // lit while chosen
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
  engine::Text* chartText = nullptr;
  /// Where the bars go, one column per day; rebuilt each time the panel opens.
  engine::GameObject* chart = nullptr;
  /// The colour key of the packs under the chart.
  engine::GameObject* legend = nullptr;

  static inline const engine::Color kChosen{0.62f, 0.86f, 0.45f, 1};
  static inline const engine::Color kNotChosen{1, 1, 1, 1};

  void Start() override;
  void OnEnable() override;

  void ChooseAge(int age);
  void ChooseLimit(int minutes);
  /// Shows the choices, today's play time and the chart as they are stored now.
  void Refresh();

 private:
  void BuildChart();
  std::vector<std::string> Packs() const;
};
