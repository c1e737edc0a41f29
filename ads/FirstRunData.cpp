/*
 * Fixes the instant of the first run and converts it to and from its stored text. RunData answers
 * from the per-run cache, else from the preference, else from the clock, and only a clock value is
 * written back. Format and Parse must keep the same layout, or the next start would find its own
 * date unreadable and begin again from now.
 */
#include "ads/FirstRunData.h"

#include <cstdio>
#include <ctime>

#include "platform/per_run.h"
#include "platform/prefs.h"

using namespace engine;
using namespace std::chrono;

namespace {
struct State {
  DateTime::TimePoint _time{};  // zero until first read
  bool _firstSession = false;
};
PerRun<State> g_state;

// Checks no bounds: Parse has already made sure of the length. -1 marks a character that is not a
// digit.
int Digits(std::string_view s, size_t at, size_t n) {
  int v = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}
}  // namespace

bool FirstRunData::IsFirstSession() {
  // RunData creates the key, so after it only the flag still tells a first session.
  return g_state->_firstSession || !PlayerPrefs::HasKey(firstRunData);
}

DateTime::TimePoint FirstRunData::RunData() {
  auto& s = *g_state;
  if (s._time != DateTime::TimePoint{}) return s._time;
  if (PlayerPrefs::HasKey(firstRunData)) {
    if (auto t = Parse(PlayerPrefs::GetString(firstRunData))) {
      s._time = *t;
      return s._time;
    }
    // The key existed, so the date restarts but the session does not count as the first.
    s._time = DateTime::UtcNow();
  } else {
    s._firstSession = true;
    s._time = DateTime::UtcNow();
  }
  // Seconds are lost here: a first run at 17:42:30 keeps them for this run, and later runs read
  // 17:42:00.
  PlayerPrefs::SetString(firstRunData, Format(s._time));
  return s._time;
}

std::string FirstRunData::Format(DateTime::TimePoint t) {
  const std::time_t secs = system_clock::to_time_t(floor<seconds>(t));
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
  return buf;
}

std::optional<DateTime::TimePoint> FirstRunData::Parse(std::string_view s) {
  if (s.size() != 16 || s[2] != '-' || s[5] != '-' || s[10] != ' ' || s[13] != ':')
    return std::nullopt;
  const int d = Digits(s, 0, 2), mo = Digits(s, 3, 2), y = Digits(s, 6, 4), h = Digits(s, 11, 2),
            mi = Digits(s, 14, 2);
  if (d < 0 || mo < 0 || y < 1 || h < 0 || h > 23 || mi < 0 || mi > 59) return std::nullopt;
  const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)),
                           day(static_cast<unsigned>(d))};
  // Turns away dates such as 00-01-2024 or 31-02-2024, which pass the digit checks.
  if (!ymd.ok()) return std::nullopt;
  // The clock counts nanoseconds in 64 bits (about 1678 to 2262): a year beyond would wrap
  // into some other instant, so it reads as no date at all.
  const minutes at = sys_days(ymd).time_since_epoch() + hours(h) + minutes(mi);
  if (at < ceil<minutes>(DateTime::TimePoint::min().time_since_epoch()) ||
      at > floor<minutes>(DateTime::TimePoint::max().time_since_epoch()))
    return std::nullopt;
  return DateTime::TimePoint(at);
}
