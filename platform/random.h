// Random numbers from one seedable source (--seed N makes a whole run repeatable).
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  /// An integer in [min, max) — max excluded; min when the range is empty.
  static int Range(int min, int max);
  /// A real in [min, max] — both ends included.
  static float Range(float min, float max);
  static void Seed(std::uint64_t seed);
};

}  // namespace engine
