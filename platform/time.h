// Game time and real time, as the frame loop advances them.
//
// deltaTime = unscaledDeltaTime × timeScale, the unscaled delta capped at a third of a second
// so a stall does not teleport the game. A time scale of 0 freezes game time, game-time waits
// and physics steps; real time goes on.
#pragma once

namespace engine {

class Time {
 public:
  /// Seconds of game time since start.
  static double time();
  /// Seconds of real time since start (simulated under --fast and in tests).
  static double realtimeSinceStartup();
  /// Game seconds of this frame.
  static float deltaTime();
  /// Real seconds of this frame (capped).
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float s);
  /// Game seconds of one physics step.
  static float fixedDeltaTime();
  static long frameCount();
};

class Application {
 public:
  /// Frames per second the loop aims for (the window paces itself to it).
  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();
  /// Whether the application can end itself: a web page cannot close its own tab.
  static bool canQuit();
  /// Ends the application after this frame (nothing where it cannot quit).
  static void Quit();
  static bool quitRequested();
  /// The window (or page) can be seen: not minimised, hidden or in a tab in the background.
  static bool isVisible();
};

}  // namespace engine
