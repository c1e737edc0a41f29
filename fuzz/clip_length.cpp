// A sound file's length from its headers (Ogg Vorbis or Opus, WAV), as the page reads it.
#include <cmath>

#include "fuzz/fuzz.h"
#include "platform/core/detail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  if (auto seconds = engine::detail::ClipSeconds(Text(data, size)))
    if (!(*seconds >= 0) || std::isinf(*seconds)) __builtin_trap();
  return 0;
}
