// The pictures libpng and libjpeg do not read (BMP, and WebP through SDL2_image), for the
// core's asset lookup (platform/core/assets.cpp), which has checked their headers first.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/core/backend.h"

namespace engine {

namespace {
// SDL2_image, for the odd WebP picture only, is opened the first time one comes: linked at
// start it would load six more libraries before the window could open.
SDL_Surface* LoadWebp(SDL_RWops* rw) {
#ifdef __EMSCRIPTEN__  // linked into the page
  return IMG_LoadWEBP_RW(rw);
#else
  static const auto load = [] {
    void* lib = SDL_LoadObject("libSDL2_image-2.0.so.0");
    return lib ? reinterpret_cast<decltype(&IMG_LoadWEBP_RW)>(
                     SDL_LoadFunction(lib, "IMG_LoadWEBP_RW"))
               : nullptr;
  }();
  return load ? load(rw) : nullptr;
#endif
}

std::shared_ptr<Picture> FromSurface(SDL_Surface* s, std::string path, std::string* why,
                                     PictureFits fits) {
  if (!s) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  if (!fits(static_cast<std::uint64_t>(s->w), static_cast<std::uint64_t>(s->h), why)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  auto pic = std::make_shared<Picture>();
  pic->width = s->w;
  pic->height = s->h;
  pic->path = std::move(path);
  pic->rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  const size_t row = static_cast<size_t>(s->w) * 4;
  if (s->format->format == SDL_PIXELFORMAT_RGBA32 || s->format->format == SDL_PIXELFORMAT_RGB24) {
    // The two layouts decoders give most often, copied by hand: SDL's general converter is
    // several times slower on a full-screen background.
    SDL_LockSurface(s);
    const bool rgb = s->format->format == SDL_PIXELFORMAT_RGB24;
    for (int y = 0; y < s->h; ++y) {
      const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
      uint8_t* dst = pic->rgba.data() + y * row;
      if (!rgb) {
        std::memcpy(dst, src, row);
        continue;
      }
      for (int x = 0; x < s->w; ++x, src += 3, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = 255;
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return pic;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(pic->rgba.data() + y * row,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return pic;
}
}  // namespace

std::shared_ptr<Picture> DecodeOtherFormat(const std::vector<std::uint8_t>& bytes, const char* type,
                                           std::string path, std::string* why, PictureFits fits) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = std::strcmp(type, "BMP") == 0 ? SDL_LoadBMP_RW(rw, 0) : LoadWebp(rw);
  SDL_RWclose(rw);
  return FromSurface(s, std::move(path), why, fits);
}

void EndDecodingThread() {
  SDL_TLSCleanup();
}

void MarkMainReady() {
  SDL_SetMainReady();
}

}  // namespace engine
