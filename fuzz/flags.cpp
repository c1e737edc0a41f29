// The command line: arguments separated by NUL bytes.
#include <vector>

#include "app/flags.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  std::vector<std::string> args;
  std::string arg;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  // The last argument has no NUL after it: "a", NUL, "b" gives two arguments, and empty input
  // gives one empty argument.
  args.push_back(arg);
  std::string error;
  bool help = false;
  auto flags = ParseFlags(args, error, help);
  if (!flags && error.empty()) __builtin_trap();  // a refusal always says why
  // The negated comparison also traps on NaN, which compares false with everything, and on
  // infinity.
  if (flags && (flags->width < 64 || flags->width > 16384 || flags->height < 64 ||
                flags->height > 16384 || !(flags->quitAfter < 1e308)))
    __builtin_trap();
  return 0;
}
