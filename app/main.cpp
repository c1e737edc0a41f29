// shadow-match: drag each picture onto its own shadow.
#include <malloc.h>

#include <cstdio>

#include "app/flags.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  // Pictures are large and come and go with scenes. A fixed threshold keeps each in a mapping
  // of its own that goes back to the system when freed (glibc would otherwise raise it after
  // the first free and park pictures in heaps that never shrink), and two arenas stop the
  // decoding threads from growing heaps of their own.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_ARENA_MAX, 2);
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
