// The UTC wall clock. Under --fast and in the test harness it follows the simulated real time
// (the instant the engine started plus its real seconds), so a run of simulated minutes sees
// minutes pass on the calendar too; a test can also move it on, or back, without frames.
//
//   auto now = DateTime::UtcNow();
//   if (now - firstRun < std::chrono::seconds(300)) return;  // too soon after the first run
#pragma once
#include <chrono>

namespace engine {

class DateTime {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  /// The current UTC instant.
  static TimePoint UtcNow();
  /// Moves the clock by `seconds` (negative: back), as a device's clock can be set; real time
  /// since start is not touched. Meant for tests.
  static void Shift(double seconds);
};

}  // namespace engine
