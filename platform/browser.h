// The web page the game runs in, in the browser build; on the desktop there is none.
//
// In a page the browser owns the frame loop: the game hands it one frame's work, which then
// runs on animation frames while something moves and rests while nothing does (none while
// the tab hides).
//
//   if (Browser::present())
//     Browser::RunFrames([&] { OneFrame(); return engine.SecondsUntilNeeded(); });  // never
//     returns
#pragma once
#include <functional>

namespace engine {

class Browser {
 public:
  /// Whether the game runs in a web page.
  static bool present();
  /// Runs `frame` on animation frames. Each run answers how long the page may rest before the
  /// next (0: the next animation frame; infinity: until woken; negative: stop for good).
  /// Input, the tab showing again and Wake end a rest. Does not return to the caller in a page
  /// (the stack stays as it is, so what the caller made stays alive).
  static void RunFrames(std::function<double()> frame);
  /// Runs `step` in a task of its own, after the page has had its turn (drawn its loading
  /// line, taken input): for the long steps of the start. At once on the desktop.
  static void Later(std::function<void()> step);
  /// Asks for a frame soon, from anything that arrives between frames (a finished download,
  /// an audio event, a posted job). Nothing on the desktop, whose loop polls.
  static void Wake();
};

}  // namespace engine
