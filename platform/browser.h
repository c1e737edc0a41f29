// The web page the game runs in, in the browser build; on the desktop there is none.
//
// In a page the browser owns the frame loop: the game hands it one frame's work, which then
// runs on every animation frame (about 60 a second while the tab shows, none while it hides).
//
//   if (Browser::present()) Browser::RunFrames([&] { return OneFrame(); });  // never returns
#pragma once
#include <functional>

namespace engine {

class Browser {
 public:
  /// Whether the game runs in a web page.
  static bool present();
  /// Runs `frame` on every animation frame until it answers false. Does not return to the
  /// caller in a page (the stack stays as it is, so what the caller made stays alive).
  static void RunFrames(std::function<bool()> frame);
};

}  // namespace engine
