#include "shell/PlayTimeKeeper.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "ads/AdsController.h"
#include "platform/datetime.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"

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
  moreTimeFrom_ = 0;
  Save();
}

void PlayTimeKeeper::Save() {
  PlayerPrefs::SetInt(kDayKey, day_);
  PlayerPrefs::SetInt(kSecondsKey, static_cast<int>(std::min<double>(seconds_, kMostSeconds)));
  PlayerPrefs::SetInt(kGrantsKey, grants_);
  PlayerPrefs::SetInt(kMoreTimeFromKey, static_cast<int>(moreTimeFrom_));
  unsaved_ = 0;
}

void PlayTimeKeeper::Update() {
  FollowTheCalendar();
  int scene = SceneManager::activeSceneIndex();
  // A full-screen ad over the board is no play: the child can only wait for a grown-up.
  if (paused || AdsController::IsFullScreenUp() || (scene != 1 && scene != 2) ||
      !Application::isVisible())
    return;
  bool wasUp = TimeIsUp();
  // Real time, capped per frame by the engine: a machine asleep for an hour counts nothing.
  double dt = Time::unscaledDeltaTime();
  seconds_ += dt;
  unsaved_ += dt;
  if (unsaved_ >= kSaveEvery || (!wasUp && TimeIsUp())) Save();
}

void PlayTimeKeeper::OnDestroy() {
  if (unsaved_ > 0) Save();
}
