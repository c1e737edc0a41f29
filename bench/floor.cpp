// The floor for the start-up row: the least any SDL2 program does to show a window. It opens
// an empty window of the given size, presents one frame with the given renderer ("software",
// SDL's own, the fastest to a first frame without a GPU, or "accelerated"), and waits for the
// window to be closed or the process to be ended.
//
//   floor software 1280x800
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const bool software = argc < 2 || std::strcmp(argv[1], "accelerated") != 0;
  int w = 1280, h = 800;
  if (argc >= 3 && std::sscanf(argv[2], "%dx%d", &w, &h) != 2) return 2;
  // Straight to the window, as the fastest software path is: no OpenGL texture behind it.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                        h, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1,
                                  software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED)
             : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  // Not black: the poller tells a painted window from an empty one by its pixels.
  SDL_SetRenderDrawColor(renderer, 0x4a, 0x90, 0xd9, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  for (SDL_Event e;;)
    if (SDL_WaitEvent(&e) && e.type == SDL_QUIT) break;
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
