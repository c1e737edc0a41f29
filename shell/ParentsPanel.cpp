#include "shell/ParentsPanel.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "shell/AccessSettings.h"
#include "shell/ChildAge.h"
#include "shell/GlobalController.h"
#include "shell/JsonHelper.h"
#include "shell/MenuButtonParams.h"
#include "shell/MusicSoundController.h"
#include "shell/PlayTimeKeeper.h"
#include "shell/PlayedBoards.h"

using namespace engine;

namespace {
// One colour per pack, in the pack list's order; told apart without reading (every two of them
// lie far apart to the eye, not only in their numbers).
const Color kPackColours[] = {
    {0.96f, 0.62f, 0.16f, 1}, {0.42f, 0.72f, 0.28f, 1}, {0.20f, 0.60f, 0.90f, 1},
    {0.88f, 0.30f, 0.30f, 1}, {0.90f, 0.42f, 0.70f, 1}, {0.15f, 0.55f, 0.38f, 1},
    {0.55f, 0.45f, 0.85f, 1}, {0.60f, 0.50f, 0.35f, 1}, {0.98f, 0.86f, 0.22f, 1},
    {0.14f, 0.24f, 0.58f, 1}, {0.36f, 0.84f, 0.86f, 1}, {0.52f, 0.55f, 0.60f, 1},
    {0.56f, 0.12f, 0.24f, 1}, {0.76f, 0.90f, 0.36f, 1}};
const Color kInk{0.13f, 0.22f, 0.50f, 1};

// A text of the table, or "" where it has none (a pack dropped in without a caption).
std::string TableText(const std::string& key) {
  auto* global = GlobalController::current.get();
  if (!global) return "";
  auto it = global->activeLocalisation.find(key);
  return it == global->activeLocalisation.end() ? "" : it->second.text;
}

// Replaces the first {0} only, the 3 being the length of that mark; a pattern without it, such as
// the empty text of a missing key, comes back unchanged.
std::string Fill(std::string pattern, const std::string& value) {
  if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
  return pattern;
}

// The position is relative to the parent, and the chart code treats it as the centre of the box:
// hence the half widths and half heights in its sums.
GameObject& Box(const std::string& name, GameObject* parent, Vec2 size, Vec3 at) {
  auto& go = GameObject::Create(name, parent);
  go.SetSize(size);
  go.localPosition = at;
  return go;
}

engine::Text& Caption(const std::string& name, GameObject* parent, Vec2 size, Vec3 at, int fontSize,
                      const std::string& text) {
  auto& label = Box(name, parent, size, at).AddComponent<engine::Text>();
  label.fontSize = fontSize;
  label.color = kInk;
  label.font = "Fonts/Andika-Bold";
  label.text = text;
  return label;
}
}  // namespace

void ParentsPanel::OnEnable() {
  // Here rather than on the first frame: the panel opens mid-frame, and is read at once.
  chosenLimit_ = -1;
  if (auto* global = GlobalController::current.get()) {
    global->SetText(titleText, "ParentsPanelTitle", true);
    global->SetText(ageText, "ChildAgeText", true);
    global->SetText(limitText, "PlayLimitText", true);
    global->SetText(offText, "PlayLimitOff", true);
    global->SetText(chartText, "BoardsChartText", true);
    global->SetText(notSavedText, "SettingsNotSavedText", true);
    global->SetText(nothingPlayedText, "NothingPlayedText", true);
    global->SetText(calmText, "CalmMotionText", true);
    global->SetText(oneSwitchText, "OneSwitchText", true);
  }
  for (auto& c : ageButtons)
    if (c.picturesText)
      c.picturesText->text =
          Fill(TableText("AgePicturesText"), std::to_string(ChildAge::PicturesFor(c.value)));
  if (noAgeText)
    noAgeText->text = Fill(TableText("NoAgeText"), std::to_string(ChildAge::PicturesFor(0)));
  Refresh();
}

void ParentsPanel::OnDisable() {
  ApplyLimit();
}

void ParentsPanel::ApplyLimit() {
  if (chosenLimit_ >= 0) PlayTimeKeeper::SetLimitMinutes(chosenLimit_);
  chosenLimit_ = -1;
}

void ParentsPanel::ChooseAge(int age) {
  // The chosen age pressed again takes the choice back: boards of five, as without an age.
  ChildAge::Set(ChildAge::Get() == age ? 0 : age);
  Refresh();
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

void ParentsPanel::ChooseLimit(int minutes) {
  chosenLimit_ = minutes;
  Refresh();
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

void ParentsPanel::SwitchCalmMotion() {
  AccessSettings::SetCalmMotion(PlayerPrefs::GetInt(AccessSettings::kCalmMotionKey, 0) == 0);
  Refresh();
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

void ParentsPanel::SwitchOneSwitch() {
  AccessSettings::SetOneSwitch(PlayerPrefs::GetInt(AccessSettings::kOneSwitchKey, 0) == 0);
  Refresh();
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

void ParentsPanel::Refresh() {
  int age = ChildAge::Get();
  for (auto& c : ageButtons)
    if (c.card) c.card->color = c.value == age ? kChosen : kNotChosen;
  int limit = chosenLimit_ >= 0 ? chosenLimit_ : PlayTimeKeeper::LimitMinutes();
  for (auto& c : limitButtons)
    if (c.card) c.card->color = c.value == limit ? kChosen : kNotChosen;
  // What the grown-up chose; a system that asks for calm motion keeps it calm all the same.
  if (calmCard)
    calmCard->color =
        PlayerPrefs::GetInt(AccessSettings::kCalmMotionKey, 0) != 0 ? kChosen : kNotChosen;
  if (oneSwitchCard)
    oneSwitchCard->color =
        PlayerPrefs::GetInt(AccessSettings::kOneSwitchKey, 0) != 0 ? kChosen : kNotChosen;
  if (todayText) {
    int minutes = static_cast<int>(PlayTimeKeeper::SecondsToday() / 60);
    todayText->text = Fill(TableText("PlayedTodayText"), std::to_string(minutes));
  }
  if (notSavedText) {
    const bool unsaved = !PlayerPrefs::CanSave();
    notSavedText->gameObject().SetActive(unsaved);
    // Held upright the card has no free line: the warning stands in the chart's caption's place.
    if (chartText)
      chartText->gameObject().SetActive(!unsaved || Screen::width() >= Screen::height());
  }
  if (timeLeftText) {
    // A part of a minute left counts as a minute: "0 min" only once the time is used up.
    int left = static_cast<int>(std::ceil(PlayTimeKeeper::SecondsLeft(limit) / 60));
    timeLeftText->text = limit > 0 ? Fill(TableText("TimeLeftText"), std::to_string(left)) : "";
  }
  BuildChart();
}

std::vector<std::string> ParentsPanel::Packs() const {
  std::vector<MenuButtonParams> list;
  if (auto text = Assets::LoadText("Configs/PacksList"))
    list = JsonHelper::getJsonList<MenuButtonParams>(*text, "Configs/PacksList");
  // A stable sort keeps packs with equal numbers in file order, so their colours don't change
  // between two openings.
  std::stable_sort(list.begin(), list.end(),
                   [](auto& a, auto& b) { return a.PackNumber < b.PackNumber; });
  std::vector<std::string> packs;
  for (auto& p : list) packs.push_back(p.PackName);
  return packs;
}

void ParentsPanel::BuildChart() {
  if (!chart) return;
  for (GameObject* holder : {chart, legend})
    if (holder)
      for (size_t i = 0; i < holder->childCount(); ++i)
        if (!holder->child(i)->destroyed()) GameObject::Destroy(holder->child(i));

  std::vector<std::string> packs = Packs();
  auto days = PlayedBoards::LastDays();
  // A pack played that has since left the pack list still counts, in a colour of its own.
  std::unordered_map<std::string, size_t> colour;
  for (const std::string& pack : packs) colour.emplace(pack, colour.size());
  for (auto& d : days)
    for (auto& [pack, n] : d.boards)
      if (colour.emplace(pack, colour.size()).second) packs.push_back(pack);
  auto colourOf = [&](const std::string& pack) {
    return kPackColours[colour[pack] % std::size(kPackColours)];
  };

  const Vec2 area = chart->size();
  const float labels = 56;  // the day under each column, its count above it
  const float barsHeight = area.y - 2 * labels;
  const float column = area.x / static_cast<float>(days.size());
  int most = 1, all = 0;
  for (auto& d : days) {
    most = std::max(most, d.total());
    all += d.total();
  }
  if (nothingPlayedText) nothingPlayedText->gameObject().SetActive(all == 0);
  for (size_t i = 0; i < days.size(); ++i) {
    const auto& d = days[i];
    float x = -area.x / 2 + column * (static_cast<float>(i) + 0.5f);
    float bottom = -area.y / 2 + labels;
    auto& col = Box("Day" + std::to_string(i), chart, {column, area.y}, {x, 0, 0});
    bool today = i + 1 == days.size();
    // "Today" may be a long word: its label reaches over the short day numbers beside it.
    Caption("DayLabel", &col, {today ? column * 1.6f : column, labels},
            {0, -area.y / 2 + labels / 2, 0}, 30,
            today ? TableText("TodayText") : std::to_string(d.day % 100));
    float y = bottom;
    for (const std::string& pack : packs) {
      auto it = d.boards.find(pack);
      if (it == d.boards.end() || it->second <= 0) continue;
      float h = barsHeight * static_cast<float>(it->second) / static_cast<float>(most);
      auto& bar = Box("Bar" + pack, &col, {column * 0.6f, h}, {0, y + h / 2, 0});
      auto& image = bar.AddComponent<Image>();
      image.color = colourOf(pack);
      image.raycastTarget = false;
      y += h;
    }
    Caption("Count", &col, {column, labels}, {0, y + labels / 2, 0}, 30,
            d.total() ? std::to_string(d.total()) : "");
  }

  if (!legend) return;
  // Every pack has its entry: rows of three, or of four once there are more than six, as many
  // rows as the packs need, each the smaller for it.
  const Vec2 key = legend->size();
  const int perRow = packs.size() > 6 ? 4 : 3;
  const int rows = std::max(1, static_cast<int>((packs.size() + perRow - 1) / perRow));
  const float cell = key.x / static_cast<float>(perRow);
  const float line = key.y / static_cast<float>(rows);
  const float chipSide = std::min(34.f, line - 8);
  const int fontSize = std::min(30, static_cast<int>(line * 0.66f));
  int shown = 0;
  for (const std::string& pack : packs) {
    const int row = shown / perRow, column = shown % perRow;
    float x = -key.x / 2 + cell * (static_cast<float>(column) + 0.5f);
    float y = key.y / 2 - line * (static_cast<float>(row) + 0.5f);
    auto& entry = Box("Key" + pack, legend, {cell, line}, {x, y, 0});
    auto& chip =
        Box("Chip", &entry, {chipSide, chipSide}, {-cell / 2 + 30, 0, 0}).AddComponent<Image>();
    chip.color = colourOf(pack);
    chip.raycastTarget = false;
    std::string caption = TableText("OpenMenuButton" + pack + "Text");
    auto& name = Caption("Name", &entry, {cell - 70, line}, {25, 0, 0}, fontSize,
                         caption.empty() ? pack : caption);
    name.alignment = TextAnchor::MiddleLeft;
    ++shown;
  }
}
