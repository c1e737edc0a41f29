// Reading the screen at the end of a frame, and PNG without alpha, for screenshots.
//
//   Routine Capture() {
//     co_await WaitForEndOfFrame();                      // this frame has been drawn
//     if (auto shot = ScreenCapture::ReadScreenPixels())  // Screen::width() × height()
//       png = ScreenCapture::EncodeToPNG(*shot);          // 24-bit RGB
//   }
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/assets.h"

namespace engine {

class ScreenCapture {
 public:
  /// The whole screen as this frame shows it, from (0, 0), Screen::width() × Screen::height()
  /// pixels, opaque. Call at the end of a frame. What the system lays over the game (the
  /// toast) is left out, and a run that draws nothing (headless --fast) draws this frame for
  /// it. Nothing, with a logged error, where the renderer keeps no pixels.
  static std::optional<Picture> ReadScreenPixels();
  /// A picture as PNG bytes, 24-bit RGB (alpha dropped); empty if encoding fails.
  static std::vector<std::uint8_t> EncodeToPNG(const Picture& picture);
};

}  // namespace engine
