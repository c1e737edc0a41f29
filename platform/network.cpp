/*
 * Reports whether a non-loopback network interface is up and running, unless Simulate has stored
 * an answer for the current run, which then takes precedence.
 */
#include "platform/network.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "platform/per_run.h"

namespace engine {

namespace {
PerRun<std::optional<NetworkReachability>> g_simulated;
}

NetworkReachability Network::internetReachability() {
  if (auto& s = *g_simulated) return *s;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  // An interface may have a null address and is then passed over; the walk ends at the first
  // match.
  for (auto* a = list; a && !up; a = a->ifa_next)
    up = a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) &&
         !(a->ifa_flags & IFF_LOOPBACK);
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Network::Simulate(std::optional<NetworkReachability> r) {
  *g_simulated = r;
}

}  // namespace engine
