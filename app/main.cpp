// shadow-match: drag each picture onto its own shadow.
#include <cstdio>

#include "app/flags.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  TuneMemory();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  bool help = false;
  auto flags = ParseFlags(args, error, help);
  if (!flags) {
    std::fprintf(help ? stdout : stderr, "%s%s", error.c_str(), help ? "" : "\n");
    return help ? 0 : 2;
  }
  return RunGame(*flags);
}
