// The simulated ad network behind the SDK stand-ins: each network's settings (fill, latency,
// the no-fill error, failed shows), the draws that decide each load and show, and delivery of
// callbacks on a worker thread once their latency has passed on the engine's real-time clock.
//
// Delivery is deterministic: the game thread hands every callback whose time has come to the
// worker and waits until the worker has run it, in the same frame, before the frame's jobs
// run. So what a callback posts to the game thread runs in that frame's job pass, every run.
//
//   sim::Network::Deliver(sim::Network::Latency("AdMob"),
//                         [view] { view->loaded = true; },              // game thread, first
//                         [view] { view->OnBannerAdLoaded.Invoke(); });  // the worker
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct NetworkSettings {
  int fill = 100;                             // % of loads that bring an ad
  double latencyMin = 0.5, latencyMax = 1.5;  // seconds a load (or a start) takes
  int showFail = 0;                           // % of shows that fail
  int errorCode = 3;                          // what a load without fill reports
  std::string errorMessage = "No fill.";
};

class Network {
 public:
  /// The settings of one network ("AdMob", "UnityAds"): ad-network.json in the data dir, read
  /// at the first use in the run, over the defaults; --ad-fill over both.
  static NetworkSettings Settings(const std::string& network);
  /// The entries of an ad-network.json text, each over its network's defaults (a field that
  /// makes no sense is logged and keeps its default); nothing when the text is no JSON object.
  static std::optional<std::map<std::string, NetworkSettings>> Parse(std::string_view text);
  /// One draw each, from the network's own random source (seeded from the run's seed, so
  /// the game's own draws stay what they would be without ads).
  static bool Fills(const std::string& network);
  static bool ShowFails(const std::string& network);
  static double Latency(const std::string& network);
  /// Game thread: `delay` seconds of real time from now, runs `onGame` on the game thread,
  /// then `onWorker` on the network's worker thread (either may be empty).
  static void Deliver(double delay, std::function<void()> onGame, std::function<void()> onWorker);
  /// The worker thread is the caller (tests check where callbacks come from).
  static bool OnWorker();
};

}  // namespace sim
