// What every fuzz target shares: the log kept quiet (a rejected input is logged, and writing
// each line would be most of the time spent), and the input as text.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     Quiet();
//     ReadTheThing(Text(data, size));
//     return 0;
//   }
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/log.h"

inline void Quiet() {
  static bool once = (engine::Debug::SetFilter(engine::LogType::Exception), true);
  (void)once;
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
