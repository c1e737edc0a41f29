// The ad network the SDK stand-ins (platform/admob.h, platform/unityads.h) talk to on this
// desktop build: a simulated one, with real creatives on screen. A mobile build puts the real
// SDKs behind those headers and has none of this.
//
// Settings: "ad-network.json" in the data dir, one entry per network; whatever an entry leaves
// out keeps its default (fill 100 %, latency 0.5–1.5 s, no failed shows). A missing or damaged
// file means the defaults, with a log line.
//
//   {"AdMob":    {"fill": 100, "latency": [0.5, 1.5], "showFail": 0,
//                 "error": {"code": 3, "message": "No fill."}},
//    "UnityAds": {"fill": 50}}
//
// Callbacks come from a worker thread of the network, as a real SDK's do, once the engine's
// real-time clock has passed their latency: a run under --fast or the test harness gets the
// same callbacks in the same frames every time.
//
// While a full-screen creative is up the game stands still under it (time scale 0, sound
// paused) and every touch goes to the creative; its close control ends it, as a parent would.
//
//   AdNetwork::SetFill(0);                           // --ad-fill 0: every load fails
//   if (auto* close = AdNetwork::CloseControl()) bot.Tap(*close);
#pragma once
#include <optional>

namespace engine {

class GameObject;

class AdNetwork {
 public:
  /// Every network's fill rate (0–100 %) for the rest of the process, over the settings file;
  /// nothing restores the file's.
  static void SetFill(std::optional<int> percent);
  /// The close control of the full-screen creative on screen, once it may be pressed (a
  /// rewarded video's after its countdown); nullptr when there is none.
  static GameObject* CloseControl();
  /// A full-screen creative is on screen.
  static bool FullScreenShown();
};

}  // namespace engine
