// "renderer.json" in the data dir: the renderer a window chose, and the machine it chose it on.
#include "fuzz/fuzz.h"
#include "platform/sdl/frontend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  // Whatever reads is the same memory once written and read again.
  if (auto r = engine::ParseRememberedRenderer(Text(data, size))) {
    auto again = engine::ParseRememberedRenderer(engine::FormatRememberedRenderer(*r));
    if (!again || !again->SameMachine(*r) || again->software != r->software) __builtin_trap();
  }
  return 0;
}
