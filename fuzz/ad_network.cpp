// The simulated ad network's settings file (ad-network.json in the data dir).
#include "fuzz/fuzz.h"
#include "platform/sim/network.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  if (auto entries = sim::Network::Parse(Text(data, size)))
    for (auto& [name, s] : *entries)
      if (s.fill < 0 || s.fill > 100 || s.showFail < 0 || s.showFail > 100 || s.latencyMin < 0 ||
          s.latencyMax < s.latencyMin)
        __builtin_trap();  // a setting out of its range got through
  return 0;
}
