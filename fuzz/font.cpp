// A font file of the assets (TrueType or OpenType), opened and used as a label's font: laid out
// in lines, wrapped and drawn, as the window draws it.
#include <SDL.h>

#include <filesystem>

#include "fuzz/fuzz.h"
#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/sdl/text.h"
#include "platform/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  OneRun();
  Quiet();
  static SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  static SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  static engine::Text* label = [] {
    auto& go = engine::GameObject::Create("Label");
    go.SetSize({300, 120});
    auto& text = go.AddComponent<engine::Text>();
    text.text = "Aa <b>Bold</b> \xD0\x94\xD0\xB4 12 \xF0\x9F\x90\xB1 a long line that has to wrap";
    text.font = "Fonts/Fuzz-Regular";
    text.fontSize = 24;
    text.wrap = true;
    return &text;
  }();
  if (!renderer) __builtin_trap();
  const std::string file = ScratchFile("Fuzz-Regular.ttf", data, size);
  static bool rooted = [&] {
    const fs::path root = fs::path(file).parent_path() / "assets";
    fs::create_directories(root / "Fonts");
    engine::Assets::SetRoot(root.string());
    return true;
  }();
  (void)rooted;
  const fs::path font = fs::path(engine::Assets::root()) / "Fonts/Fuzz-Regular.ttf";
  std::error_code ec;
  fs::remove(font, ec);
  fs::rename(file, font, ec);
  engine::SdlText text(renderer);  // a fresh one: fonts stay open while it lives
  (void)text.Layout(*label);
  text.Draw(*label, {10, 10, 300, 120}, 1.f);
  text.Draw(*label, {10, 10, 75, 30}, 0.25f);
  return 0;
}
