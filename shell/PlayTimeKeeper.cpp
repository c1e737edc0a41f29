#include "shell/PlayTimeKeeper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"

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
  unsaved_ = 0;
  FollowTheCalendar();
}

void PlayTimeKeeper::FollowTheCalendar() {
  // Only a later day starts a new count. A clock set back keeps the later day and its count,
  // so setting it back and then forward again gives no time either.
  int today = Today();
  if (today <= day_) return;
  day_ = today;
  seconds_ = 0;
  grants_ = 0;
  Save();
}

void PlayTimeKeeper::Save() {
  PlayerPrefs::SetInt(kDayKey, day_);
  PlayerPrefs::SetInt(kSecondsKey, static_cast<int>(std::min<double>(seconds_, kMostSeconds)));
  PlayerPrefs::SetInt(kGrantsKey, grants_);
  unsaved_ = 0;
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
