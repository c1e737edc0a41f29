// The immediate-mode GUI pass: components draw here from OnGUI, over screen rectangles in
// window pixels (top-left origin), after the scene has been drawn.
//
//   void FpsOverlay::OnGUI() {
//     GUI::Label({10, 10, 200, 40}, "60 fps", 24, {1, 1, 1, 1});
//     if (GUI::Button({0, 0, 80, 80})) open_ = !open_;   // invisible; true on a tap inside
//   }
#pragma once
#include <string_view>

#include "platform/assets.h"
#include "platform/math.h"

namespace engine {

class GUI {
 public:
  static void DrawTexture(const Rect& screen, const PictureRef& picture, Color tint = {});
  static void DrawRect(const Rect& screen, Color color);
  static void Label(const Rect& screen, std::string_view text, int fontSize, Color color);
  /// An invisible button: true in the frame a pointer is released inside the rectangle after
  /// being pressed inside it.
  static bool Button(const Rect& screen);
};

}  // namespace engine
