// Whether the device can reach a network, as the system tells it: a network interface other
// than loopback is up with an address. It does not prove a server answers.
//
//   if (Network::internetReachability() == NetworkReachability::NotReachable) return;
#pragma once
#include <optional>

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class Network {
 public:
  static NetworkReachability internetReachability();
  /// Makes internetReachability answer `r` for the rest of the run (nothing: ask the system
  /// again). Meant for tests.
  static void Simulate(std::optional<NetworkReachability> r);
};

}  // namespace engine
