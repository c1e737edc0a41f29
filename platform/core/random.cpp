#include "platform/random.h"

#include <chrono>
#include <random>

namespace engine {

namespace {
std::mt19937_64& Source() {
  static std::mt19937_64 rng(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return rng;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  Source().seed(seed);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Our own mapping, so a seed gives the same draws with every standard library.
  std::uint64_t span = static_cast<std::uint64_t>(max - min);
  return min + static_cast<int>(Source()() % span);
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // 24 random bits over [0, 2^24 - 1] reach both ends exactly.
  double u = static_cast<double>(Source()() >> 40) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(min + (max - min) * u);
}

}  // namespace engine
