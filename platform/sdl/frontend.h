// The SDL2 front end: a resizable window (or, headless, an offscreen surface drawn by SDL's
// software renderer), mouse and multi-touch input, keys, and SDL_mixer sound.
#pragma once
#include <memory>
#include <string>

#include "platform/backend.h"

namespace engine {

struct FrontendOptions {
  bool headless = true;  // offscreen surface, silent audio
  bool fullscreen = false;
  bool software = false;  // SDL's own software renderer even where a GPU renderer exists
  int width = 1280, height = 720;
  std::string title = "Shadow Match";
  std::string
      dumpScenePath;  // where F9 writes the scene dump; "" = scene-dump.json in the data dir
};

/// Opens the window or the offscreen surface; nullptr (with a logged error) if SDL cannot.
/// Keys: Escape and Back reach the game as Key::Escape, F11 toggles fullscreen (and reaches the
/// game), F12 reaches the game (its screenshot key), F9 writes the scene dump. The mouse is pointer
/// 0, touch fingers are pointers 1, 2, …
std::unique_ptr<Frontend> MakeSdlFrontend(const FrontendOptions& options);

}  // namespace engine
