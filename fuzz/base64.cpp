// Base64 text (the promotion feed's pictures).
#include <vector>

#include "fuzz/fuzz.h"
#include "platform/web.h"

using engine::Base64;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  if (auto bytes = Base64::Decode(Text(data, size))) {
    auto again = Base64::Decode(Base64::Encode(*bytes));
    if (!again || *again != *bytes) __builtin_trap();
  }
  // Any bytes at all come back from their own text.
  const std::vector<std::uint8_t> raw(data, data + size);
  auto back = Base64::Decode(Base64::Encode(raw));
  if (!back || *back != raw) __builtin_trap();
  return 0;
}
