// Milestones for start-up and load benchmarks: when SHADOW_MATCH_TRACE names a file, each mark
// appends "<CLOCK_MONOTONIC nanoseconds> <name>" to it. Off, a mark costs one branch.
//
//   Trace::Mark("scene-frame 1");
#pragma once
#include <string_view>

namespace engine {

class Trace {
 public:
  static bool enabled();
  static void Mark(std::string_view name);
};

}  // namespace engine
