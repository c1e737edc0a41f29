#include "tools/pack-check/silhouettes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace fs = std::filesystem;

namespace silhouettes {

namespace {

struct Box {
  int x0, y0, x1, y1;  // opaque pixels lie in [x0, x1) × [y0, y1)
  int w() const { return x1 - x0; }
  int h() const { return y1 - y0; }
};

Box Bounds(const Mask& m) {
  Box b{m.width, m.height, 0, 0};
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.at(x, y)) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x + 1);
        b.y1 = std::max(b.y1, y + 1);
      }
  return b;
}

// The shadow scaled so its longest side is `side` pixels, proportions kept, centred in a
// side × side square; a pixel is on where at least half of what it covers is.
Mask Fit(const Mask& m, int side) {
  Mask out;
  out.width = out.height = side;
  out.on.assign(static_cast<size_t>(side) * side, 0);
  Box b = Bounds(m);
  if (b.w() <= 0 || b.h() <= 0) return out;
  const double scale = static_cast<double>(side) / std::max(b.w(), b.h());
  const double w = b.w() * scale, h = b.h() * scale;
  const double left = (side - w) / 2, top = (side - h) / 2;
  constexpr int kSamples = 4;  // per axis, within each output pixel
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          double u = (x + (sx + 0.5) / kSamples - left) / scale + b.x0;
          double v = (y + (sy + 0.5) / kSamples - top) / scale + b.y0;
          int px = static_cast<int>(std::floor(u)), py = static_cast<int>(std::floor(v));
          if (px >= b.x0 && px < b.x1 && py >= b.y0 && py < b.y1 && m.at(px, py)) ++hits;
        }
      out.on[static_cast<size_t>(y) * side + x] = hits * 2 >= kSamples * kSamples;
    }
  return out;
}

// A 64-pixel-wide mask as one word a row (bit x is pixel x).
constexpr int kSide = 64;
std::vector<std::uint64_t> Rows(const Mask& m) {
  std::vector<std::uint64_t> rows(kSide, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (m.at(x, y)) rows[y] |= std::uint64_t{1} << x;
  return rows;
}

}  // namespace

Mask FromRgba(const std::uint8_t* rgba, int width, int height) {
  Mask m;
  m.width = width;
  m.height = height;
  m.on.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < m.on.size(); ++i) m.on[i] = rgba[i * 4 + 3] >= 128;
  return m;
}

namespace {
// Best-aligned overlap of two shadows already fitted to the box, as rows.
double RowsOverlap(const std::vector<std::uint64_t>& ra, const std::vector<std::uint64_t>& rb) {
  long areaA = 0, areaB = 0;
  for (int y = 0; y < kSide; ++y) {
    areaA += std::popcount(ra[y]);
    areaB += std::popcount(rb[y]);
  }
  if (areaA == 0 || areaB == 0) return 0;
  constexpr int kReach = kSide / 4;
  long best = 0;
  for (int dy = -kReach; dy <= kReach; ++dy)
    for (int dx = -kReach; dx <= kReach; ++dx) {
      long both = 0;
      for (int y = std::max(0, dy); y < std::min(kSide, kSide + dy); ++y) {
        std::uint64_t row = rb[y - dy];
        row = dx >= 0 ? row << dx : row >> -dx;  // what leaves the box cannot meet a's pixels
        both += std::popcount(ra[y] & row);
      }
      best = std::max(best, both);
    }
  return static_cast<double>(best) / static_cast<double>(areaA + areaB - best);
}
}  // namespace

double Overlap(const Mask& a, const Mask& b) {
  // A 64-pixel box is fine enough for outlines a child compares, and small enough to try
  // every shift up to a quarter of the box either way.
  return RowsOverlap(Rows(Fit(a, kSide)), Rows(Fit(b, kSide)));
}

double EllipseDeviation(const Mask& m) {
  // Measured on the shadow at the size the overlap compares, twice as fine.
  const int side = 2 * kSide;
  Mask f = Fit(m, side);
  double n = 0, sx = 0, sy = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (f.at(x, y)) {
        n += 1;
        sx += x + 0.5;
        sy += y + 0.5;
      }
  if (n == 0) return 0;
  const double cx = sx / n, cy = sy / n;
  double xx = 0, yy = 0, xy = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (f.at(x, y)) {
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        xx += dx * dx;
        yy += dy * dy;
        xy += dx * dy;
      }
  xx /= n;
  yy /= n;
  xy /= n;
  // The spread's axes; a filled ellipse with half-axes p and q has variances p²/4 and q²/4.
  const double mean = (xx + yy) / 2, diff = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
  const double l1 = mean + diff, l2 = std::max(mean - diff, 1e-9);
  const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
  double p = 2 * std::sqrt(l1), q = 2 * std::sqrt(l2);
  const double k = std::sqrt(n / (std::numbers::pi * p * q));  // same area as the shadow
  p *= k;
  q *= k;
  const double c = std::cos(angle), s = std::sin(angle);
  // The ellipse may reach past the shadow's square: count over a margin around it.
  const int margin = side / 2;
  double differ = 0;
  for (int y = -margin; y < side + margin; ++y)
    for (int x = -margin; x < side + margin; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double u = (dx * c + dy * s) / p, v = (-dx * s + dy * c) / q;
      bool inEllipse = u * u + v * v <= 1;
      bool inShadow = x >= 0 && y >= 0 && x < side && y < side && f.at(x, y);
      if (inEllipse != inShadow) differ += 1;
    }
  return differ / n;
}

Report Check(const std::vector<Shape>& shapes) {
  Report r;
  std::vector<std::vector<std::uint64_t>> fitted;  // each shadow fitted once, not once a pair
  for (auto& shape : shapes) fitted.push_back(Rows(Fit(shape.mask, kSide)));
  for (size_t i = 0; i < shapes.size(); ++i) {
    r.outlines.push_back({shapes[i].name, EllipseDeviation(shapes[i].mask)});
    for (size_t j = i + 1; j < shapes.size(); ++j)
      r.pairs.push_back({shapes[i].name, shapes[j].name, RowsOverlap(fitted[i], fitted[j])});
  }
  std::sort(r.pairs.begin(), r.pairs.end(),
            [](const Pair& x, const Pair& y) { return x.overlap > y.overlap; });
  std::sort(r.outlines.begin(), r.outlines.end(),
            [](const Outline& x, const Outline& y) { return x.deviation < y.deviation; });
  for (auto& p : r.pairs)
    if (p.overlap > kMaxOverlap) r.tooAlike.push_back(p);
  for (auto& o : r.outlines)
    if (o.deviation < kMinEllipseDeviation) r.featureless.push_back(o);
  return r;
}

Pack LoadPack(const std::string& folder) {
  Pack pack;
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec)) {
    auto ext = e.path().extension();
    if (e.is_regular_file(ec) && e.path().filename().string().front() != '.' &&
        (ext == ".png" || ext == ".jpg" || ext == ".jpeg"))
      files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    std::string name = file.stem().string();
    SDL_Surface* decoded = IMG_Load(file.c_str());
    SDL_Surface* rgba =
        decoded ? SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (decoded) SDL_FreeSurface(decoded);
    if (!rgba) {
      pack.unreadable.push_back(file.filename().string());
      continue;
    }
    std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
      std::copy_n(
          static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
          static_cast<size_t>(rgba->w) * 4, pixels.data() + static_cast<size_t>(y) * rgba->w * 4);
    SDL_UnlockSurface(rgba);
    Mask mask = FromRgba(pixels.data(), rgba->w, rgba->h);
    SDL_FreeSurface(rgba);
    if (std::none_of(mask.on.begin(), mask.on.end(), [](std::uint8_t v) { return v != 0; })) {
      pack.unreadable.push_back(file.filename().string());
      continue;
    }
    pack.shapes.push_back({std::move(name), std::move(mask)});
  }
  return pack;
}

}  // namespace silhouettes
