#include "platform/capture.h"

#include <png.h>

#include <csetjmp>
#include <functional>

#include "platform/core/detail.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace engine {

std::optional<Picture> ScreenCapture::ReadScreenPixels() {
  Engine& engine = Engine::current();
  if (engine.phase != Engine::Phase::EndOfFrame)
    Debug::LogWarning("ReadScreenPixels: not at the end of a frame; the last drawn frame is read");
  // The system's own overlays are not part of the game's picture: draw the frame again
  // without them (and draw it at all where this run draws nothing).
  // Only their drawn parts are switched off: deactivating them would stop their timers.
  std::vector<Graphic*> hidden;
  std::function<void(GameObject&)> hide = [&](GameObject& go) {
    for (auto& c : go.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) {
        g->SetEnabled(false);
        hidden.push_back(g);
      }
    for (size_t i = 0; i < go.childCount(); ++i) hide(*go.child(i));
  };
  for (auto& ref : detail::SystemOverlays())
    if (GameObject* go = ref.get(); go && go->activeInHierarchy()) hide(*go);
  if (!hidden.empty() || !engine.options().draw) engine.RedrawNow();
  auto shot = engine.renderer().ReadPixels();
  for (Graphic* g : hidden) g->SetEnabled(true);
  if (!hidden.empty()) engine.Invalidate();
  if (!shot) {
    Debug::LogError("ReadScreenPixels: this renderer keeps no pixels");
    return std::nullopt;
  }
  for (size_t i = 3; i < shot->rgba.size(); i += 4) shot->rgba[i] = 255;
  return shot;
}

namespace {
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}
}  // namespace

std::vector<std::uint8_t> ScreenCapture::EncodeToPNG(const Picture& p) {
  std::vector<std::uint8_t> out;
  if (p.width <= 0 || p.height <= 0 ||
      p.rgba.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4)
    return out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  std::vector<png_const_bytep> rows(static_cast<size_t>(p.height));
  for (int y = 0; y < p.height; ++y) rows[y] = p.rgba.data() + static_cast<size_t>(y) * p.width * 4;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // A screenshot is taken in the middle of play: fast compression and one filter keep the
  // frame it is taken in short, for files about a third larger.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_write_info(png, info);
  png_set_filler(png, 0, PNG_FILLER_AFTER);  // the rows are RGBA: the alpha byte is left out
  png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(p.height));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace engine
