#include "shell/PlayTimeKeeper.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "shell/PlayedBoards.h"

using namespace engine;

Ref<PlayTimeKeeper> PlayTimeKeeper::current;

namespace {
// What the stored count may hold: a day and then some (a damaged value counts as nothing).
constexpr int kMostSeconds = 48 * 3600;

int Stored(const char* key, int low, int high) {
  int v = PlayerPrefs::GetInt(key, 0);
  return v >= low && v <= high ? v : 0;
}
}  // namespace

int PlayTimeKeeper::Today() {
  std::time_t now = std::chrono::system_clock::to_time_t(DateTime::UtcNow());
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int PlayTimeKeeper::LimitMinutes() {
  if (auto* keeper = current.get()) return keeper->limit_;
  return Stored(kLimitKey, 0, kLongestLimit);
}

void PlayTimeKeeper::SetLimitMinutes(int minutes) {
  if (minutes < 0 || minutes > kLongestLimit) return;
  PlayerPrefs::SetInt(kLimitKey, minutes);
  if (auto* keeper = current.get()) keeper->limit_ = minutes;
}

double PlayTimeKeeper::SecondsToday() {
  if (auto* keeper = current.get()) {
    keeper->FollowTheCalendar();
    return keeper->seconds_;
  }
  return Stored(kDayKey, 0, 99991231) >= Today() ? Stored(kSecondsKey, 0, kMostSeconds) : 0;
}

bool PlayTimeKeeper::TimeIsUp() {
  int limit = LimitMinutes();
  if (limit == 0) return false;
  int grants = 0;
  if (auto* keeper = current.get()) {
    keeper->FollowTheCalendar();
    grants = keeper->grants_;
  } else if (Stored(kDayKey, 0, 99991231) >= Today()) {
    grants = Stored(kGrantsKey, 0, 1000);
  }
  return SecondsToday() >= 60.0 * limit * (1 + grants);
}

void PlayTimeKeeper::GiveMoreTime() {
  if (auto* keeper = current.get()) {
    keeper->FollowTheCalendar();
    // The chosen time again from now: what was played over the limit is not taken from it.
    int limit = LimitMinutes();
    while (limit > 0 && keeper->seconds_ >= 60.0 * limit * (1 + keeper->grants_) &&
           keeper->grants_ < 1000)
      ++keeper->grants_;
    keeper->Save();
  }
}

void PlayTimeKeeper::Awake() {
  current = this;
  Load();
}

void PlayTimeKeeper::Load() {
  limit_ = Stored(kLimitKey, 0, kLongestLimit);
  day_ = Stored(kDayKey, 0, 99991231);
  seconds_ = Stored(kSecondsKey, 0, kMostSeconds);
  grants_ = Stored(kGrantsKey, 0, 1000);
  others_ = ParseDays(PlayerPrefs::GetString(kOtherDaysKey));
  others_.erase(day_);
  unsaved_ = 0;
  FollowTheCalendar();
}

PlayTimeKeeper::DayCount PlayTimeKeeper::DayCount::Max(DayCount a, DayCount b) {
  return {std::max(a.seconds, b.seconds), std::max(a.grants, b.grants)};
}

void PlayTimeKeeper::FollowTheCalendar() {
  const int today = Today();
  if (today == day_) return;
  // Each day the clock shows keeps a count of its own. A day behind one already counted (the
  // clock set back, or forward and back again) has played no less than that later day: a
  // clock set forward borrows that day's time, and setting it back gives none.
  if (day_ > 0) others_[day_] = DayCount::Max(others_[day_], {seconds_, grants_});
  DayCount now;
  if (auto it = others_.find(today); it != others_.end()) {
    now = it->second;
    others_.erase(it);
  }
  for (auto& [day, count] : others_)
    if (day > today) now = DayCount::Max(now, count);
  day_ = today;
  seconds_ = now.seconds;
  grants_ = now.grants;
  Save();
}

void PlayTimeKeeper::Save() {
  PlayerPrefs::Atomically([this] {
    // Another copy of the game (another window, another tab) may have counted or given time
    // meanwhile: for each day, the larger count and the larger grant win.
    auto stored = ParseDays(PlayerPrefs::GetString(kOtherDaysKey));
    if (int day = Stored(kDayKey, 0, 99991231); day > 0)
      stored[day] = DayCount::Max(
          stored[day],
          {static_cast<double>(Stored(kSecondsKey, 0, kMostSeconds)), Stored(kGrantsKey, 0, 1000)});
    for (auto& [day, count] : stored) {
      if (day == day_) {
        seconds_ = std::max(seconds_, count.seconds);
        grants_ = std::max(grants_, count.grants);
      } else {
        others_[day] = DayCount::Max(others_[day], count);
      }
    }
    // A week either way: further days cannot come back soon enough to matter.
    const int oldest = PlayedBoards::DaysBefore(day_, kKeptDays);
    const int latest = PlayedBoards::DaysBefore(day_, -kKeptDays);
    std::erase_if(others_, [&](auto& e) { return e.first < oldest || e.first > latest; });
    PlayerPrefs::SetInt(kDayKey, day_);
    PlayerPrefs::SetInt(kSecondsKey, static_cast<int>(std::min<double>(seconds_, kMostSeconds)));
    PlayerPrefs::SetInt(kGrantsKey, grants_);
    PlayerPrefs::SetString(kOtherDaysKey, FormatDays(others_));
  });
  unsaved_ = 0;
}

std::map<int, PlayTimeKeeper::DayCount> PlayTimeKeeper::ParseDays(std::string_view text) {
  std::map<int, DayCount> days;
  auto number = [](std::string_view s, int low, int high, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= low && out <= high;
  };
  // "20270107:600:1;20270103:612:0": day, seconds, grants; what does not read so is left out.
  while (!text.empty() && days.size() <= 2 * kKeptDays) {
    const size_t end = text.find(';');
    std::string_view record = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const size_t a = record.find(':'), b = record.find(':', a == record.npos ? a : a + 1);
    int day = 0, seconds = 0, grants = 0;
    if (b == std::string_view::npos || !number(record.substr(0, a), 19700101, 99991231, day) ||
        !number(record.substr(a + 1, b - a - 1), 0, kMostSeconds, seconds) ||
        !number(record.substr(b + 1), 0, 1000, grants))
      continue;
    days[day] = DayCount::Max(days[day], {static_cast<double>(seconds), grants});
  }
  return days;
}

std::string PlayTimeKeeper::FormatDays(const std::map<int, DayCount>& days) {
  std::string out;
  for (auto& [day, count] : days) {
    if (!out.empty()) out += ';';
    out += std::to_string(day) + ':' +
           std::to_string(static_cast<int>(std::min<double>(count.seconds, kMostSeconds))) + ':' +
           std::to_string(count.grants);
  }
  return out;
}

void PlayTimeKeeper::Pause(Component& by) {
  if (std::find(pausedBy_.begin(), pausedBy_.end(), &by) == pausedBy_.end())
    pausedBy_.emplace_back(&by);
}

void PlayTimeKeeper::Resume(Component& by) {
  std::erase_if(pausedBy_, [&](const Ref<Component>& r) { return !r || r == &by; });
}

bool PlayTimeKeeper::paused() const {
  return std::any_of(pausedBy_.begin(), pausedBy_.end(),
                     [](const Ref<Component>& r) { return bool(r); });
}

void PlayTimeKeeper::Update() {
  FollowTheCalendar();
  const double now = Time::realtimeSinceStartup();
  const double gap = now - lastFrameAt_;
  lastFrameAt_ = now;
  int scene = SceneManager::activeSceneIndex();
  const bool counts = !paused() && (scene == 1 || scene == 2) && Application::isVisible();
  const bool countedBefore = countedLastFrame_;
  countedLastFrame_ = counts;
  if (!counts) return;
  bool wasUp = TimeIsUp();
  if (countedBefore) {
    // The wall clock since the last frame, not the engine's capped frame time: a resting menu
    // has long frames. Beyond the longest gap the loop stood still (asleep, hidden).
    double dt = std::min(gap, kLongestGap);
    seconds_ += dt;
    unsaved_ += dt;
    if (unsaved_ >= kSaveEvery || (!wasUp && TimeIsUp())) Save();
  }
  // A frame soon again, and one when the time runs out, so the goodbye comes on time.
  double wake = kWakeEvery;
  if (int limit = LimitMinutes(); limit > 0 && !TimeIsUp())
    wake = std::min(wake, 60.0 * limit * (1 + grants_) - seconds_);
  Engine::current().WakeAt(now + std::max(wake, 0.0));
}

void PlayTimeKeeper::OnDestroy() {
  if (unsaved_ > 0) Save();
}
