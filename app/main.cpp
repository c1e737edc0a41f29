// shadow-match: drag each picture onto its own shadow.
#include <cstdio>
#include <cstring>

#include "app/flags.h"
#include "app/runner.h"
#include "platform/sdl/frontend.h"

int main(int argc, char** argv) {
  // The game's window runs the game again this way when it wants a look at the GPU.
  if (argc == 2 && std::strcmp(argv[1], "--renderer-probe") == 0) return engine::RunRendererProbe();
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
