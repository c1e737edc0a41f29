// The play time kept in the preferences: the daily limit, the day counted, its seconds, the
// times more was given and the count it was last given at (five integers of the input, the
// first byte saying whether the stored day is today).
#include <cmath>
#include <cstring>

#include "fuzz/fuzz.h"
#include "platform/prefs.h"
#include "shell/PlayTimeKeeper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  OneRun();
  using engine::PlayerPrefs;
  std::int32_t v[5] = {};
  const bool today = size > 0 && (data[0] & 1);
  if (size > 0) std::memcpy(v, data + 1, std::min(size - 1, sizeof v));
  PlayerPrefs::SetInt(PlayTimeKeeper::kLimitKey, v[0]);
  PlayerPrefs::SetInt(PlayTimeKeeper::kDayKey, today ? PlayTimeKeeper::Today() : v[1]);
  PlayerPrefs::SetInt(PlayTimeKeeper::kSecondsKey, v[2]);
  PlayerPrefs::SetInt(PlayTimeKeeper::kGrantsKey, v[3]);
  PlayerPrefs::SetInt(PlayTimeKeeper::kMoreTimeFromKey, v[4]);
  // Whatever is stored, the limit is one the corner offers a range for, the count a day's and
  // some, and what is left neither negative nor more than the limit past the count.
  const int limit = PlayTimeKeeper::LimitMinutes();
  if (limit < 0 || limit > PlayTimeKeeper::kLongestLimit) __builtin_trap();
  const double played = PlayTimeKeeper::SecondsToday();
  if (!(played >= 0 && played <= 48 * 3600)) __builtin_trap();
  const double left = PlayTimeKeeper::SecondsLeft(limit);
  if (!(left >= 0 && left <= 48 * 3600 + 60.0 * limit)) __builtin_trap();
  if (limit == 0 && PlayTimeKeeper::TimeIsUp()) __builtin_trap();
  if (PlayTimeKeeper::TimeIsUp() != (limit != 0 && left <= 0)) __builtin_trap();
  return 0;
}
