/*
 * Appends timestamped marks to the file an environment variable names, or does nothing without
 * one.
 */
#include "platform/trace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
std::FILE* File() {
  // Opened once, on first use; a failed open leaves tracing off for good.
  static std::FILE* f = [] {
    const char* path = std::getenv("SHADOW_MATCH_TRACE");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  return f;
}
}  // namespace

bool Trace::enabled() {
  return File() != nullptr;
}

void Trace::Mark(std::string_view name) {
  std::FILE* f = File();
  if (!f) return;
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  long long ns = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
  std::fprintf(f, "%lld %.*s\n", ns, static_cast<int>(name.size()), name.data());
  // Flushed each time so marks survive a crash.
  std::fflush(f);
}

}  // namespace engine
