#include "platform/capture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "platform/detail.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

std::optional<Picture> ScreenCapture::ReadScreenPixels() {
  Engine& engine = Engine::current();
  if (engine.phase != Engine::Phase::EndOfFrame)
    Debug::LogWarning("ReadScreenPixels: not at the end of a frame; the last drawn frame is read");
  // The system's own overlays are not part of the game's picture: draw the frame again
  // without them (and draw it at all where this run draws nothing).
  std::vector<GameObject*> hidden;
  for (auto& ref : detail::SystemOverlays())
    if (GameObject* go = ref.get(); go && go->activeSelf()) {
      go->SetActive(false);
      hidden.push_back(go);
    }
  if (!hidden.empty() || !engine.options().draw) engine.RedrawNow();
  auto shot = engine.renderer().ReadPixels();
  for (GameObject* go : hidden) go->SetActive(true);
  if (!hidden.empty()) engine.Invalidate();
  if (!shot) {
    Debug::LogError("ReadScreenPixels: this renderer keeps no pixels");
    return std::nullopt;
  }
  for (size_t i = 3; i < shot->rgba.size(); i += 4) shot->rgba[i] = 255;
  return shot;
}

std::vector<std::uint8_t> ScreenCapture::EncodeToPNG(const Picture& p) {
  std::vector<std::uint8_t> out;
  if (p.width <= 0 || p.height <= 0 || p.rgba.size() < static_cast<size_t>(p.width) * p.height * 4)
    return out;
  SDL_Surface* rgb =
      SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 24, SDL_PIXELFORMAT_RGB24);
  if (!rgb) return out;
  SDL_LockSurface(rgb);
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* s = p.rgba.data() + static_cast<size_t>(y) * p.width * 4;
    auto* d = static_cast<std::uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
    for (int x = 0; x < p.width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
  }
  SDL_UnlockSurface(rgb);
  // A surface without an alpha mask is written as colour type 2: RGB, 8 bits a channel.
  std::FILE* scratch = std::tmpfile();
  SDL_RWops* rw = scratch ? SDL_RWFromFP(scratch, SDL_TRUE) : nullptr;
  if (scratch && !rw) std::fclose(scratch);
  if (rw && IMG_SavePNG_RW(rgb, rw, 0) == 0) {
    Sint64 n = SDL_RWtell(rw);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    out.resize(static_cast<size_t>(n));
    if (SDL_RWread(rw, out.data(), 1, out.size()) != out.size()) out.clear();
  }
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(rgb);
  return out;
}

}  // namespace engine
