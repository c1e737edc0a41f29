#include "shell/PlayTimeKeeper.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "ads/AdsController.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "shell/PlayedBoards.h"

using namespace engine;
using Velmora::Ads::AdsController;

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
  return limit != 0 && SecondsLeft(limit) <= 0;
}

double PlayTimeKeeper::SecondsLeft(int limitMinutes) {
  double from = 0;
  if (auto* keeper = current.get()) {
    keeper->FollowTheCalendar();
    from = keeper->moreTimeFrom_;
  } else if (Stored(kDayKey, 0, 99991231) >= Today()) {
    from = Stored(kMoreTimeFromKey, 0, kMostSeconds);
  }
  return std::max(0.0, from + 60.0 * limitMinutes - SecondsToday());
}

void PlayTimeKeeper::GiveMoreTime() {
  if (auto* keeper = current.get()) {
    keeper->FollowTheCalendar();
    // The chosen time again from now: what was played over the limit is not taken from it.
    if (!TimeIsUp()) return;
    keeper->moreTimeFrom_ = keeper->seconds_;
    keeper->grants_ = std::min(keeper->grants_ + 1, 1000);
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
  moreTimeFrom_ = Stored(kMoreTimeFromKey, 0, kMostSeconds);
  others_ = ParseDays(PlayerPrefs::GetString(kOtherDaysKey));
  others_.erase(day_);
  unsaved_ = 0;
  FollowTheCalendar();
}

PlayTimeKeeper::DayCount PlayTimeKeeper::DayCount::Max(DayCount a, DayCount b) {
  return {std::max(a.seconds, b.seconds), std::max(a.grants, b.grants),
          std::max(a.moreTimeFrom, b.moreTimeFrom)};
}

void PlayTimeKeeper::FollowTheCalendar() {
  const int today = Today();
  if (today == day_) return;
  // Each day the clock shows keeps a count of its own. A day behind one already counted (the
  // clock set back, or forward and back again) has played no less than that later day: a
  // clock set forward borrows that day's time, and setting it back gives none.
  if (day_ > 0) others_[day_] = DayCount::Max(others_[day_], {seconds_, grants_, moreTimeFrom_});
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
  moreTimeFrom_ = now.moreTimeFrom;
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
          {static_cast<double>(Stored(kSecondsKey, 0, kMostSeconds)), Stored(kGrantsKey, 0, 1000),
           static_cast<double>(Stored(kMoreTimeFromKey, 0, kMostSeconds))});
    for (auto& [day, count] : stored) {
      if (day == day_) {
        seconds_ = std::max(seconds_, count.seconds);
        grants_ = std::max(grants_, count.grants);
        moreTimeFrom_ = std::max(moreTimeFrom_, count.moreTimeFrom);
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
    PlayerPrefs::SetInt(kMoreTimeFromKey, static_cast<int>(moreTimeFrom_));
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
  // "20270107:600:1:300;…": day, seconds, grants, the count when more time was last given;
  // what does not read so is left out.
  while (!text.empty() && days.size() <= size_t{2} * kKeptDays) {
    const size_t end = text.find(';');
    std::string_view record = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::string_view field[4];
    size_t n = 0;
    for (size_t at = 0; n < 5 && at <= record.size(); ++n) {
      const size_t colon = std::min(record.find(':', at), record.size());
      if (n < 4) field[n] = record.substr(at, colon - at);
      at = colon + 1;
    }
    int day = 0, seconds = 0, grants = 0, from = 0;
    if (n != 4 || !number(field[0], 19700101, 99991231, day) ||
        !number(field[1], 0, kMostSeconds, seconds) || !number(field[2], 0, 1000, grants) ||
        !number(field[3], 0, kMostSeconds, from))
      continue;
    days[day] =
        DayCount::Max(days[day], {static_cast<double>(seconds), grants, static_cast<double>(from)});
  }
  return days;
}

std::string PlayTimeKeeper::FormatDays(const std::map<int, DayCount>& days) {
  std::string out;
  for (auto& [day, count] : days) {
    if (!out.empty()) out += ';';
    out += std::to_string(day) + ':' +
           std::to_string(static_cast<int>(std::min<double>(count.seconds, kMostSeconds))) + ':' +
           std::to_string(count.grants) + ':' +
           std::to_string(static_cast<int>(std::min<double>(count.moreTimeFrom, kMostSeconds)));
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
  // A full-screen ad over the board is no play: the child can only wait for a grown-up.
  const bool counts = !paused() && !AdsController::IsFullScreenUp() && (scene == 1 || scene == 2) &&
                      Application::isVisible();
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
    // The count as it goes need not wait for the disk; the time running out must.
    if (!wasUp && TimeIsUp())
      Save();
    else if (unsaved_ >= kSaveEvery)
      PlayerPrefs::Unhurried([this] { Save(); });
  }
  // Under a limit, a frame soon again and one when the time runs out, so the goodbye comes on
  // time and a page at rest counts its minutes. Without one a board at rest asks for nothing:
  // its next frame counts the gap (up to kLongestGap).
  if (int limit = LimitMinutes(); limit > 0 && !TimeIsUp())
    Engine::current().WakeAt(now + std::min(kWakeEvery, SecondsLeft(limit)));
}

void PlayTimeKeeper::OnDestroy() {
  if (unsaved_ > 0) Save();
}
