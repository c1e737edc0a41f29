// A sound clip from the assets (WAV, Ogg Vorbis or FLAC), decoded as the game decodes it: short
// ones into samples, long ones opened as music that streams.
#include "fuzz/fuzz.h"
#include "platform/core/detail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool once = (setenv("SDL_AUDIODRIVER", "dummy", 0), true);
  (void)once;
  Quiet();
  const std::string file = ScratchFile("clip", data, size);
  if (engine::ClipRef clip = engine::detail::DecodeClip(file, "Sounds/fuzz"))
    if (!(clip->length >= 0)) __builtin_trap();  // a length, never NaN or negative
  return 0;
}
