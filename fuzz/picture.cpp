// Picture files (PNG, JPEG, BMP, WebP) through the game's own decode
// path, size cap included: whatever the bytes, a picture within the cap or none.
#include "fuzz/fuzz.h"
#include "platform/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  auto pic = engine::Assets::DecodePicture({data, data + size});
  if (pic && (pic->width <= 0 || pic->height <= 0 ||
              pic->rgba.size() != static_cast<size_t>(pic->width) * pic->height * 4 ||
              static_cast<std::uint64_t>(pic->width) * pic->height > 4096u * 4096u))
    __builtin_trap();
  return 0;
}
