// How a child plays, as a grown-up sets it in the grown-ups' corner: with one switch (the
// highlight steps over the board by itself and the one key picks and places), and with calm
// motion (pictures move without bounce, fewer and slower balloons, the hint once a rest).
// Calm motion also follows the system's wish for reduced motion.
#pragma once

class AccessSettings {
 public:
  static constexpr const char* kOneSwitchKey = "OneSwitch";
  static constexpr const char* kCalmMotionKey = "CalmMotion";
  /// Seconds the highlight rests on each picture or silhouette in one-switch mode.
  static constexpr float kSwitchStepSeconds = 1.5f;

  static bool OneSwitch();
  static void SetOneSwitch(bool on);
  static bool CalmMotion();
  static void SetCalmMotion(bool on);
  /// On for this run whatever is stored (--switch, --calm).
  static void ForceOneSwitch();
  static void ForceCalmMotion();
  /// The system asks for reduced motion (the page's prefers-reduced-motion, the desktop's
  /// setting); looked up once a run.
  static bool SystemAsksCalm();
};
