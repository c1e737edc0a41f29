// Pictures drawn straight into 32-bit pixel memory (the window's surface, or the headless
// frame): smooth scaling, rotation about a pivot, mirroring, a tint with alpha, and the
// one-colour silhouette. It reads the decoded picture itself, so a picture needs no second
// copy to be drawn, and every pixel's colour depends only on where it is: a frame drawn in
// several clipped regions shows exactly what one whole pass shows.
//
//   SoftCanvas canvas{pixels, pitchInPixels, width, height};
//   canvas.clip = {0, 0, width, height};
//   canvas.Draw(SoftCanvas::Source::Of(picture), {100, 50, 320, 240}, {});
#pragma once
#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"

namespace engine {

class SoftCanvas {
 public:
  /// Pixels as 0xAARRGGBB words (or 0x00RRGGBB: the top byte is kept as drawn, never read
  /// for colour), `pitch` words per row.
  std::uint32_t* pixels = nullptr;
  int pitch = 0, width = 0, height = 0;
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 ≤ x < x1
  };
  Box clip;

  /// RGBA bytes to read from: a decoded picture (straight alpha) or a smaller copy made by
  /// Shrink (alpha already multiplied in).
  struct Source {
    const std::uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    bool premultiplied = false;
    bool opaque = false;  // no see-through pixel
    static Source Of(const Picture& p, bool opaque = false) {
      return {p.rgba.data(), p.width, p.height, false, opaque};
    }
  };

  struct Style {
    Color tint;               // multiplies the picture; its alpha fades it
    bool silhouette = false;  // the picture's shape, all in the tint's colour
    float rotation = 0;       // degrees, counter-clockwise on screen
    Vec2 pivot;               // screen point the rotation turns about
    bool flipX = false, flipY = false;
  };

  /// Draws `src` over `dst` (screen pixels), inside `clip`.
  void Draw(const Source& src, const Rect& dst, const Style& style);
  /// Fills `r` (inside `clip`) with a colour, blended by its alpha.
  void Fill(const Rect& r, Color c);

  /// A copy of `src` a whole `factor` smaller, box-filtered, with alpha multiplied in: what a
  /// picture shown at half size or less is drawn from.
  static std::vector<std::uint8_t> Shrink(const Picture& src, int factor, int* w, int* h);
  /// `src` resampled to w × h, alpha multiplied in: drawn at that size (at whole pixels) it
  /// shows exactly what drawing `src` there shows, at the cost of a plain copy.
  static std::vector<std::uint8_t> Resample(const Source& src, int w, int h, bool flipX,
                                            bool flipY);
  /// The whole-pixel rectangle a picture given `r` covers.
  static Rect Snap(const Rect& r);
  /// True when every pixel of `p` is fully opaque.
  static bool IsOpaque(const Picture& p);

 private:
  void DrawAxisAligned(const Source& src, const Rect& dst, const Style& style);
  void DrawTransformed(const Source& src, const Rect& dst, const Style& style);
  std::vector<int> cols_;  // reused per-column sample positions
};

}  // namespace engine
