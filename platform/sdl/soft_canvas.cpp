#include "platform/sdl/soft_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

using u32 = std::uint32_t;
constexpr u32 kLanes = 0x00FF00FFu;  // two 8-bit channels, 16 bits apart

// A picture pixel as one word: R | G << 8 | B << 16 | A << 24.
inline u32 Load(const std::uint8_t* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// x * k / 255, rounded, on both lanes at once (k ≤ 255).
inline u32 MulLanes(u32 lanes, u32 k) {
  u32 t = lanes * k + 0x00800080u;
  return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// Straight alpha to alpha multiplied in; still in picture byte order.
inline u32 Premultiply(u32 v) {
  u32 a = v >> 24;
  if (a == 255) return v;
  if (a == 0) return 0;
  u32 rb = MulLanes(v & kLanes, a);
  u32 g = MulLanes((v >> 8) & 0xFFu, a);
  return rb | (g << 8) | (a << 24);
}

// (a·(256−f) + b·f) / 256 on both lanes; f in 0..256.
inline u32 LerpLanes(u32 a, u32 b, u32 f) {
  return ((a * (256 - f) + b * f) >> 8) & kLanes;
}

// Bilinear mix of four premultiplied pixels, as (R,B) and (G,A) lanes.
inline void Mix(u32 p00, u32 p10, u32 p01, u32 p11, u32 fx, u32 fy, u32& rb, u32& ga) {
  u32 top = LerpLanes(p00 & kLanes, p10 & kLanes, fx);
  u32 bottom = LerpLanes(p01 & kLanes, p11 & kLanes, fx);
  rb = LerpLanes(top, bottom, fy);
  top = LerpLanes((p00 >> 8) & kLanes, (p10 >> 8) & kLanes, fx);
  bottom = LerpLanes((p01 >> 8) & kLanes, (p11 >> 8) & kLanes, fx);
  ga = LerpLanes(top, bottom, fy);
}

// What the style does to a sample: the tint (and fade) in 0..256 steps, or the silhouette's
// flat colour.
struct Paint {
  bool plain = true;  // white and opaque: the sample as it is
  bool silhouette = false;
  u32 r = 256, g = 256, b = 256, a = 256;  // tint · fade for colour, fade for alpha
  u32 sr = 0, sg = 0, sb = 0;              // silhouette colour, 0..255

  explicit Paint(const SoftCanvas::Style& s) {
    auto q = [](float v) { return static_cast<u32>(std::lround(std::clamp(v, 0.f, 1.f) * 256)); };
    auto byte = [](float v) {
      return static_cast<u32>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
    };
    silhouette = s.silhouette;
    a = q(s.tint.a);
    if (silhouette) {
      sr = byte(s.tint.r), sg = byte(s.tint.g), sb = byte(s.tint.b);
      plain = false;
      return;
    }
    r = q(s.tint.r) * a >> 8, g = q(s.tint.g) * a >> 8, b = q(s.tint.b) * a >> 8;
    plain = r == 256 && g == 256 && b == 256 && a == 256;
  }

  // Premultiplied lanes (picture order) to a premultiplied 0xAARRGGBB word.
  u32 Apply(u32 rb, u32 ga) const {
    u32 R = rb & 0xFF, B = rb >> 16, G = ga & 0xFF, A = ga >> 16;
    if (silhouette) {
      A = A * a >> 8;
      return (A << 24) | (MulLanes((sr << 16) | sb, A)) | (MulLanes(sg, A) << 8);
    }
    if (!plain) R = R * r >> 8, G = G * g >> 8, B = B * b >> 8, A = A * a >> 8;
    return (A << 24) | (R << 16) | (G << 8) | B;
  }
};

// A premultiplied 0xAARRGGBB colour over the pixel at `d`.
inline void Over(u32* d, u32 s) {
  u32 a = s >> 24;
  if (a == 255) {
    *d = s;
    return;
  }
  if (a == 0 && (s & 0xFFFFFFu) == 0) return;
  u32 keep = 255 - a, v = *d;
  *d = (s & 0xFF00FF00u) + (MulLanes((v >> 8) & kLanes, keep) << 8) + (s & kLanes) +
       MulLanes(v & kLanes, keep);
}

struct Tap {
  int i0, i1;  // neighbouring pixels (the same one at an edge)
  u32 f;       // weight of the second, 0..256
};

// The picture pixels a screen pixel centre falls between, along one axis.
inline Tap TapAt(float u, int size) {
  u = std::clamp(u, 0.f, static_cast<float>(size - 1));
  int i = static_cast<int>(u);
  // u - i is never negative, so adding a half rounds; lround would cost the hot path a call.
  u32 f = static_cast<u32>((u - i) * 256 + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
  if (f >= 256) ++i, f = 0;
  if (i >= size - 1) return {size - 1, size - 1, 0};
  return {i, i + 1, f};
}

// A whole-pixel coordinate clamped into [lo, hi] while still a float: casting one far off the
// canvas (or NaN, which gives lo) to int is undefined.
inline int Within(float v, int lo, int hi) {
  return v >= lo ? (v <= hi ? static_cast<int>(v) : hi) : lo;
}

// Pixels whose centres lie inside [a, b), within [lo, hi); first ≥ end when none do. Clamped
// before the cast, so a rectangle far off the canvas (or NaN) gives an empty span.
inline void Span(float a, float b, int lo, int hi, int& first, int& end) {
  first = Within(std::ceil(a - 0.5f), lo, hi);
  end = Within(std::ceil(b - 0.5f), lo, hi);
}

}  // namespace

void SoftCanvas::Draw(const Source& src, const Rect& dst, const Style& style) {
  if (!pixels || !src.rgba || src.width <= 0 || src.height <= 0 || dst.w <= 0 || dst.h <= 0) return;
  if (style.tint.a <= 0) return;
  if (std::fmod(style.rotation, 360.f) != 0)
    DrawTransformed(src, dst, style);
  else
    DrawAxisAligned(src, dst, style);
}

namespace {
// Bilinear samples of `src` spread over the whole-pixel rectangle `dst`, for the pixels in
// [x0, x1) × [y0, y1); `put(x, y, rb, ga)` takes each one that is not clear (alpha
// multiplied in, picture byte order). Where a pixel samples depends only on its place in
// `dst`, so a copy made at the rectangle's size shows exactly what sampling on the spot does.
template <class Put>
void Sample(const SoftCanvas::Source& src, const Rect& dst, bool flipX, bool flipY, int x0, int x1,
            int y0, int y1, std::vector<int>& cols, Put put) {
  const float sx = src.width / dst.w, sy = src.height / dst.h;
  const bool straight = !src.premultiplied && !src.opaque;
  const size_t stride = static_cast<size_t>(src.width) * 4;
  // Where each column samples, worked out once for all rows.
  cols.resize(static_cast<size_t>(x1 - x0) * 3);
  for (int x = x0; x < x1; ++x) {
    float c = x + 0.5f;
    Tap t = TapAt((flipX ? dst.x + dst.w - c : c - dst.x) * sx - 0.5f, src.width);
    int* out = &cols[static_cast<size_t>(x - x0) * 3];
    out[0] = t.i0 * 4, out[1] = t.i1 * 4, out[2] = static_cast<int>(t.f);
  }
  for (int y = y0; y < y1; ++y) {
    float c = y + 0.5f;
    Tap ty = TapAt((flipY ? dst.y + dst.h - c : c - dst.y) * sy - 0.5f, src.height);
    const std::uint8_t* r0 = src.rgba + static_cast<size_t>(ty.i0) * stride;
    const std::uint8_t* r1 = src.rgba + static_cast<size_t>(ty.i1) * stride;
    const int* col = cols.data();
    for (int x = x0; x < x1; ++x, col += 3) {
      u32 p00 = Load(r0 + col[0]), p10 = Load(r0 + col[1]);
      u32 p01 = Load(r1 + col[0]), p11 = Load(r1 + col[1]);
      if (((p00 | p10 | p01 | p11) >> 24) == 0) continue;  // all clear
      if (straight && ((p00 & p10 & p01 & p11) >> 24) != 255) {
        p00 = Premultiply(p00), p10 = Premultiply(p10);
        p01 = Premultiply(p01), p11 = Premultiply(p11);
      }
      u32 rb, ga;
      Mix(p00, p10, p01, p11, static_cast<u32>(col[2]), ty.f, rb, ga);
      put(x, y, rb, ga);
    }
  }
}
}  // namespace

Rect SoftCanvas::Snap(const Rect& r) {
  // Whole pixels, the size rounded on its own so a picture keeps one size wherever it is.
  return {std::round(r.x), std::round(r.y), std::round(r.w), std::round(r.h)};
}

void SoftCanvas::DrawAxisAligned(const Source& src, const Rect& given, const Style& style) {
  const Rect dst = Snap(given);
  if (!(dst.w > 0 && dst.h > 0)) return;
  // Wholly off the clip (or too far out for whole-pixel sums): nothing to draw.
  if (!(dst.x < clip.x1 && dst.y < clip.y1 && dst.x + dst.w > clip.x0 && dst.y + dst.h > clip.y0) ||
      std::max({std::fabs(dst.x), std::fabs(dst.y), dst.w, dst.h}) > 1 << 24)
    return;
  const int ox = static_cast<int>(dst.x), oy = static_cast<int>(dst.y);
  const int x0 = std::max(clip.x0, ox), x1 = std::min(clip.x1, ox + static_cast<int>(dst.w));
  const int y0 = std::max(clip.y0, oy), y1 = std::min(clip.y1, oy + static_cast<int>(dst.h));
  if (x0 >= x1 || y0 >= y1) return;
  const Paint paint(style);

  if (static_cast<int>(dst.w) != src.width || static_cast<int>(dst.h) != src.height ||
      style.flipX || style.flipY) {
    Sample(src, dst, style.flipX, style.flipY, x0, x1, y0, y1, cols_,
           [&](int x, int y, u32 rb, u32 ga) {
             Over(pixels + static_cast<size_t>(y) * pitch + x, paint.Apply(rb, ga));
           });
    return;
  }
  // At its own size each screen pixel is one picture pixel.
  const bool straight = !src.premultiplied && !src.opaque;
  const size_t stride = static_cast<size_t>(src.width) * 4;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* row = src.rgba + static_cast<size_t>(y - oy) * stride;
    u32* d = pixels + static_cast<size_t>(y) * pitch;
    if (src.opaque && paint.plain) {
      // The background's path: a plain copy, channels swapped.
      for (int x = x0; x < x1; ++x) {
        u32 v = Load(row + static_cast<size_t>(x - ox) * 4);
        d[x] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
      }
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      u32 v = Load(row + static_cast<size_t>(x - ox) * 4);
      u32 a = v >> 24;
      if (a == 0) continue;
      if (straight) v = Premultiply(v);
      if (paint.plain) {
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        if (a == 255)
          d[x] = v;
        else
          Over(d + x, v);
        continue;
      }
      Over(d + x, paint.Apply(v & kLanes, (v >> 8) & kLanes));
    }
  }
}

std::vector<std::uint8_t> SoftCanvas::Resample(const Source& src, int w, int h, bool flipX,
                                               bool flipY) {
  std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
  std::vector<int> cols;
  const Rect dst{0, 0, static_cast<float>(w), static_cast<float>(h)};
  Sample(src, dst, flipX, flipY, 0, w, 0, h, cols, [&](int x, int y, u32 rb, u32 ga) {
    u32 v = rb | (ga << 8);
    std::memcpy(&out[(static_cast<size_t>(y) * w + x) * 4], &v, 4);
  });
  return out;
}

void SoftCanvas::DrawTransformed(const Source& src, const Rect& dst, const Style& style) {
  // The rectangle's corners turned about the pivot give the pixels to visit; each pixel
  // centre is turned back into the rectangle to find what it shows.
  const float rad = style.rotation * 3.14159265358979f / 180;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const Vec2 p = style.pivot;
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (Vec2 c : {Vec2{dst.x, dst.y}, Vec2{dst.x + dst.w, dst.y}, Vec2{dst.x, dst.y + dst.h},
                 Vec2{dst.x + dst.w, dst.y + dst.h}}) {
    // Counter-clockwise on a screen whose y runs down.
    float dx = c.x - p.x, dy = c.y - p.y;
    float x = p.x + dx * cs + dy * sn, y = p.y - dx * sn + dy * cs;
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  int x0 = Within(std::floor(minX), clip.x0, clip.x1);
  int x1 = Within(std::ceil(maxX), clip.x0, clip.x1);
  int y0 = Within(std::floor(minY), clip.y0, clip.y1);
  int y1 = Within(std::ceil(maxY), clip.y0, clip.y1);
  if (x0 >= x1 || y0 >= y1) return;

  const Paint paint(style);
  const float sx = src.width / dst.w, sy = src.height / dst.h;
  const bool straight = !src.premultiplied && !src.opaque;
  const size_t stride = static_cast<size_t>(src.width) * 4;
  const int w = src.width, h = src.height;
  // Picture coordinates (in pixels, centres at +0.5) step linearly along a screen row.
  const float dudx = cs * sx, dvdx = sn * sy;
  auto fetch = [&](int i, int j) -> u32 {
    if (i < 0 || j < 0 || i >= w || j >= h) return 0;  // outside: clear, so edges are smooth
    u32 v = Load(src.rgba + static_cast<size_t>(j) * stride + static_cast<size_t>(i) * 4);
    return straight ? Premultiply(v) : v;
  };
  for (int y = y0; y < y1; ++y) {
    float dx = x0 + 0.5f - p.x, dy = y + 0.5f - p.y;
    float lx = p.x + dx * cs - dy * sn - dst.x, ly = p.y + dx * sn + dy * cs - dst.y;
    float u = lx * sx, v = ly * sy;
    u32* d = pixels + static_cast<size_t>(y) * pitch;
    for (int x = x0; x < x1; ++x, u += dudx, v += dvdx) {
      if (u <= -1 || v <= -1 || u >= w + 1 || v >= h + 1) continue;
      float uu = style.flipX ? w - u : u, vv = style.flipY ? h - v : v;
      float fu = uu - 0.5f, fv = vv - 0.5f;
      int i = static_cast<int>(std::floor(fu)), j = static_cast<int>(std::floor(fv));
      u32 fx = static_cast<u32>((fu - i) * 256), fy = static_cast<u32>((fv - j) * 256);
      u32 p00 = fetch(i, j), p10 = fetch(i + 1, j), p01 = fetch(i, j + 1),
          p11 = fetch(i + 1, j + 1);
      if (((p00 | p10 | p01 | p11) >> 24) == 0) continue;
      u32 rb, ga;
      Mix(p00, p10, p01, p11, std::min(fx, 256u), std::min(fy, 256u), rb, ga);
      Over(d + x, paint.Apply(rb, ga));
    }
  }
}

void SoftCanvas::Fill(const Rect& r, Color c) {
  if (!pixels || c.a <= 0) return;
  int x0, x1, y0, y1;
  Span(r.x, r.x + r.w, clip.x0, clip.x1, x0, x1);
  Span(r.y, r.y + r.h, clip.y0, clip.y1, y0, y1);
  if (x0 >= x1 || y0 >= y1) return;
  auto byte = [](float v) { return static_cast<u32>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  u32 a = byte(c.a);
  u32 s = (a << 24) | (MulLanes((byte(c.r) << 16) | byte(c.b), a)) | (MulLanes(byte(c.g), a) << 8);
  for (int y = y0; y < y1; ++y) {
    u32* d = pixels + static_cast<size_t>(y) * pitch;
    if (a == 255)
      std::fill(d + x0, d + x1, s);
    else
      for (int x = x0; x < x1; ++x) Over(d + x, s);
  }
}

std::vector<std::uint8_t> SoftCanvas::Shrink(const Picture& src, int factor, int* w, int* h) {
  const int sw = src.width, sh = src.height;
  const int tw = (sw + factor - 1) / factor, th = (sh + factor - 1) / factor;
  std::vector<std::uint8_t> out(static_cast<size_t>(tw) * th * 4);
  if (factor == 2 && sw % 2 == 0 && sh % 2 == 0) {
    // The common case, a board's pictures: four pixels to one, both lane pairs at once.
    for (int ty = 0; ty < th; ++ty) {
      const std::uint8_t* r0 = &src.rgba[static_cast<size_t>(2 * ty) * sw * 4];
      const std::uint8_t* r1 = r0 + static_cast<size_t>(sw) * 4;
      std::uint8_t* o = &out[static_cast<size_t>(ty) * tw * 4];
      for (int tx = 0; tx < tw; ++tx, r0 += 8, r1 += 8) {
        u32 p[4] = {Premultiply(Load(r0)), Premultiply(Load(r0 + 4)), Premultiply(Load(r1)),
                    Premultiply(Load(r1 + 4))};
        u32 rb = 0x00020002u, ga = 0x00020002u;  // rounding
        for (u32 v : p) rb += v & kLanes, ga += (v >> 8) & kLanes;
        u32 word = ((rb >> 2) & kLanes) | (((ga >> 2) & kLanes) << 8);
        std::memcpy(o + static_cast<size_t>(tx) * 4, &word, 4);
      }
    }
    *w = tw;
    *h = th;
    return out;
  }
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      u32 sum[4] = {0, 0, 0, 0}, n = 0;
      for (int y = ty * factor; y < std::min(sh, (ty + 1) * factor); ++y)
        for (int x = tx * factor; x < std::min(sw, (tx + 1) * factor); ++x) {
          u32 v = Premultiply(Load(&src.rgba[(static_cast<size_t>(y) * sw + x) * 4]));
          for (int k = 0; k < 4; ++k) sum[k] += (v >> (8 * k)) & 0xFF;
          ++n;
        }
      std::uint8_t* o = &out[(static_cast<size_t>(ty) * tw + tx) * 4];
      for (int k = 0; k < 4; ++k) o[k] = static_cast<std::uint8_t>((sum[k] + n / 2) / n);
    }
  *w = tw;
  *h = th;
  return out;
}

bool SoftCanvas::IsOpaque(const Picture& p) {
  if (p.rgba.empty()) return false;
  // Eight bytes at a time, a block at a time: a see-through picture usually says so early.
  const std::uint8_t* d = p.rgba.data();
  const size_t n = p.rgba.size() / 8 * 8;
  const std::uint64_t alpha = 0xFF000000FF000000ull;
  for (size_t block = 0; block < n; block += 4096) {
    std::uint64_t all = alpha;
    for (size_t i = block; i < std::min(n, block + 4096); i += 8) {
      std::uint64_t v;
      std::memcpy(&v, d + i, 8);
      all &= v;
    }
    if ((all & alpha) != alpha) return false;
  }
  for (size_t i = n + 3; i < p.rgba.size(); i += 4)
    if (d[i] != 0xFF) return false;
  return true;
}

}  // namespace engine
