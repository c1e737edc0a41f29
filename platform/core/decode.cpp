#include "platform/core/decode.h"

#include <jpeglib.h>
#include <png.h>
#include <setjmp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/core/backend.h"

namespace engine {
namespace detail {

namespace {
// The largest picture decoded: four times a full-screen 1920 × 1080 background, and no side
// longer than a texture may be. A damaged or hostile header can claim any size; refusing it
// before any pixel is allocated keeps a 16 KB file from costing gigabytes.
constexpr std::uint64_t kMaxPicturePixels = 4096ull * 4096;
constexpr std::uint32_t kMaxPictureSide = 8192;

enum class Decoded { Ok, Failed, TooLarge };

Decoded Check(std::uint64_t w, std::uint64_t h, std::string* why) {
  if (w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels)
    return Decoded::Ok;
  if (why)
    *why = std::to_string(w) + " x " + std::to_string(h) +
           " pixels is more than a picture may be (" + std::to_string(kMaxPicturePixels) +
           " pixels, " + std::to_string(kMaxPictureSide) + " a side)";
  return Decoded::TooLarge;
}

// libjpeg reports a fatal error by calling error_exit, which must not return.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf back;
};
void JpegFail(j_common_ptr c) {
  longjmp(reinterpret_cast<JpegError*>(c->err)->back, 1);
}
void JpegQuiet(j_common_ptr, int) {}

// Only locals that stay untouched after setjmp, so the jump back leaves them valid.
Decoded DecodeJpeg(const std::uint8_t* data, size_t size, Picture& out, PictureRoom* room,
                   std::string* why, DrawScale drawScale) {
  jpeg_decompress_struct c;
  JpegError err;
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  if (setjmp(err.back)) {
    jpeg_destroy_decompress(&c);
    return Decoded::Failed;
  }
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, data, static_cast<unsigned long>(size));
  jpeg_read_header(&c, TRUE);
  // Before jpeg_start_decompress, which allocates buffers for the whole width.
  if (Check(c.image_width, c.image_height, why) != Decoded::Ok) {
    jpeg_destroy_decompress(&c);
    return Decoded::TooLarge;
  }
  c.out_color_space = JCS_EXT_RGBA;  // libjpeg-turbo writes the alpha byte itself
  const float scale = drawScale.For(c.image_width, c.image_height);
  if (scale < 1) {  // decoded at the next eighth up: less to decode and to hold meanwhile
    c.scale_num = static_cast<unsigned>(std::clamp(static_cast<int>(std::ceil(scale * 8)), 1, 8));
    c.scale_denom = 8;
    out.fileWidth = static_cast<int>(c.image_width);
    out.fileHeight = static_cast<int>(c.image_height);
  }
  jpeg_start_decompress(&c);
  out.width = static_cast<int>(c.output_width);
  out.height = static_cast<int>(c.output_height);
  if (room) room->Take(static_cast<size_t>(out.width) * out.height * 4);
  try {
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&c);
    if (why) *why = "out of memory";
    return Decoded::Failed;
  }
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = out.rgba.data() + static_cast<size_t>(c.output_scanline) * out.width * 4;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return Decoded::Ok;
}

Decoded DecodePng(const std::uint8_t* data, size_t size, Picture& out, PictureRoom* room,
                  std::string* why) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    if (why) *why = image.message;
    return Decoded::Failed;
  }
  if (Check(image.width, image.height, why) != Decoded::Ok) {
    png_image_free(&image);
    return Decoded::TooLarge;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  if (room) room->Take(PNG_IMAGE_SIZE(image));
  try {
    out.rgba.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    if (why) *why = "out of memory";
    return Decoded::Failed;
  }
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    if (why) *why = image.message;
    png_image_free(&image);
    return Decoded::Failed;
  }
  return Decoded::Ok;
}


// Decoding into the picture itself needs no second full-size copy while it runs: a
// background's would be 6 MB more at the moment the board loads.
// Anything but a PNG or JPEG is left to SDL2_image (Failed, with no reason given).
Decoded DecodeDirect(const std::vector<std::uint8_t>& bytes, Picture& out, PictureRoom* room,
                     std::string* why, DrawScale scale) {
  Decoded d = Decoded::Failed;
  if (bytes.size() > sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
    d = DecodePng(bytes.data(), bytes.size(), out, room, why);
  else if (bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    d = DecodeJpeg(bytes.data(), bytes.size(), out, room, why, scale);
  if (d != Decoded::Ok) out = Picture{};
  return d;
}

// Each new pixel's share of the old pixels it covers, in fixed point, summing to exactly `one`.
struct AreaTaps {
  struct Tap {
    int first = 0, count = 0;
    std::uint32_t weight[8];  // a new pixel covers at most eight old ones each way (scale ≥ 1/7)
  };
  std::vector<Tap> at;
  AreaTaps(int from, int to, std::uint32_t one) : at(static_cast<size_t>(to)) {
    const double k = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
      const double a = i * k, b = std::min<double>(from, (i + 1) * k);
      Tap& t = at[static_cast<size_t>(i)];
      t.first = static_cast<int>(a);
      std::uint32_t sum = 0;
      int big = 0;
      for (int j = t.first; j < b && t.count < 8; ++j, ++t.count) {
        const double cover = (std::min<double>(j + 1, b) - std::max<double>(j, a)) / (b - a);
        t.weight[t.count] = static_cast<std::uint32_t>(std::lround(cover * one));
        sum += t.weight[t.count];
        if (t.weight[t.count] > t.weight[big]) big = t.count;
      }
      t.weight[big] += one - sum;  // what rounding left over
    }
  }
};

// `p` resampled to tw × th by area: each new pixel the coverage-weighted mean of the pixels it
// covers. Down the columns first, one new row at a time (so no second full-size buffer), then
// across it. Integer sums: a background is resampled as its board opens.
void ResampleArea(Picture& p, int tw, int th) {
  const size_t n = static_cast<size_t>(p.width) * 4;  // bytes in an old row
  std::uint8_t alpha = 255;
  for (size_t i = 3; i < p.rgba.size(); i += 4) alpha &= p.rgba[i];
  const bool opaque = alpha == 255;
  constexpr std::uint32_t kAcross = 1 << 14;
  const AreaTaps xs(p.width, tw, kAcross);
  std::vector<std::uint8_t> out(static_cast<size_t>(tw) * th * 4);
  std::vector<std::uint16_t> down(n);
  if (opaque) {
    // Down in 16 bits (weights out of 256), across in 32: the result is 2^22 times the mean.
    const AreaTaps ys(p.height, th, 256);
    for (int ty = 0; ty < th; ++ty) {
      const auto& t = ys.at[static_cast<size_t>(ty)];
      std::fill(down.begin(), down.end(), std::uint16_t{0});
      for (int k = 0; k < t.count; ++k) {
        const std::uint8_t* src = p.rgba.data() + static_cast<size_t>(t.first + k) * n;
        const auto w = static_cast<std::uint16_t>(t.weight[k]);
        for (size_t i = 0; i < n; ++i) down[i] = static_cast<std::uint16_t>(down[i] + w * src[i]);
      }
      std::uint8_t* dst = out.data() + static_cast<size_t>(ty) * tw * 4;
      for (int tx = 0; tx < tw; ++tx, dst += 4) {
        const auto& s = xs.at[static_cast<size_t>(tx)];
        const std::uint16_t* d = &down[static_cast<size_t>(s.first) * 4];
        std::uint32_t r = 0, g = 0, b = 0;
        for (int j = 0; j < s.count; ++j, d += 4)
          r += s.weight[j] * d[0], g += s.weight[j] * d[1], b += s.weight[j] * d[2];
        constexpr std::uint32_t kHalf = 1u << 21;
        dst[0] = static_cast<std::uint8_t>((r + kHalf) >> 22);
        dst[1] = static_cast<std::uint8_t>((g + kHalf) >> 22);
        dst[2] = static_cast<std::uint8_t>((b + kHalf) >> 22);
        dst[3] = 255;
      }
    }
  } else {
    // Colour weighted by alpha (values up to 255 × 255), so clear pixels do not darken an
    // outline: down and across in 32 bits.
    constexpr std::uint32_t kDown = 1 << 14;
    const AreaTaps ys(p.height, th, kDown);
    std::vector<std::uint32_t> acc(n);
    for (int ty = 0; ty < th; ++ty) {
      const auto& t = ys.at[static_cast<size_t>(ty)];
      std::fill(acc.begin(), acc.end(), 0u);
      for (int k = 0; k < t.count; ++k) {
        const std::uint8_t* src = p.rgba.data() + static_cast<size_t>(t.first + k) * n;
        const std::uint32_t w = t.weight[k];
        for (size_t i = 0; i < n; i += 4) {
          const std::uint32_t wa = w * src[i + 3];
          acc[i] += wa * src[i], acc[i + 1] += wa * src[i + 1], acc[i + 2] += wa * src[i + 2];
          acc[i + 3] += wa * 255;
        }
      }
      for (size_t i = 0; i < n; ++i)
        down[i] = static_cast<std::uint16_t>((acc[i] + kDown / 2) / kDown);
      std::uint8_t* dst = out.data() + static_cast<size_t>(ty) * tw * 4;
      for (int tx = 0; tx < tw; ++tx, dst += 4) {
        const auto& s = xs.at[static_cast<size_t>(tx)];
        const std::uint16_t* d = &down[static_cast<size_t>(s.first) * 4];
        std::uint32_t c[4] = {0, 0, 0, 0};
        for (int j = 0; j < s.count; ++j, d += 4)
          for (int ch = 0; ch < 4; ++ch) c[ch] += s.weight[j] * d[ch];
        dst[3] = static_cast<std::uint8_t>((c[3] + 255 * kAcross / 2) / (255 * kAcross));
        const float toColour = dst[3] > 0 ? 255.f / static_cast<float>(c[3]) : 0.f;
        for (int ch = 0; ch < 3; ++ch)
          dst[ch] = static_cast<std::uint8_t>(
              std::min(255.f, static_cast<float>(c[ch]) * toColour + 0.5f));
      }
    }
  }
  p.rgba = std::move(out);
  p.width = tw;
  p.height = th;
}

// Keeps an asset picture at the draw scale: its pixels then cost what the window shows of it.
void FitToScale(Picture& p, DrawScale drawScale) {
  if (p.width <= 0 || p.height <= 0) return;
  const int fw = p.layoutWidth(), fh = p.layoutHeight();
  const float scale = drawScale.For(fw, fh);
  if (scale >= 1) return;
  const int tw = std::max(1, static_cast<int>(std::lround(fw * scale)));
  const int th = std::max(1, static_cast<int>(std::lround(fh * scale)));
  if (tw < p.width && th < p.height && p.width <= 7 * tw && p.height <= 7 * th) {
    ResampleArea(p, tw, th);
    p.fileWidth = fw;
    p.fileHeight = fh;
  }
}

// SDL2_image allocates a picture at the size its header claims, so it is given only the other
// formats with one header checked here first: BMP and WebP. The rest is refused: a GIF (after
// a damaged frame SDL2_image reads on to any later one, whatever size it claims), a vector
// drawing (drawn at any size it claims), and what has no header to check.
// The format SDL2_image is to read the bytes as ("BMP", "WEBP"), with that format's own reader:
// left to guess, it takes a WebP with "<svg" inside for a drawing. None (the reason in `why`)
// for anything else.
const char* OtherFormat(const std::vector<std::uint8_t>& b, std::string* why) {
  auto le = [&](size_t at, int n) {
    std::uint64_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = (v << 8) | (at + k < b.size() ? b[at + k] : 0);
    return v;
  };
  auto starts = [&](size_t at, const char* s) {
    size_t n = std::strlen(s);
    return b.size() >= at + n && std::memcmp(b.data() + at, s, n) == 0;
  };
  auto within = [&](const char* type, std::uint64_t w, std::uint64_t h) {
    return Check(w, h, why) == Decoded::Ok ? type : nullptr;
  };
  if (starts(0, "BM") && b.size() >= 26) {
    if (le(14, 4) == 12) return within("BMP", le(18, 2), le(20, 2));  // the old OS/2 header
    std::int64_t h = static_cast<std::int32_t>(le(22, 4));
    return within("BMP", static_cast<std::uint32_t>(le(18, 4)),
                  static_cast<std::uint64_t>(h < 0 ? -h : h));
  }
  if (starts(0, "RIFF") && starts(8, "WEBP")) {
    if (starts(12, "VP8 ")) return within("WEBP", le(26, 2) & 0x3FFF, le(28, 2) & 0x3FFF);
    if (starts(12, "VP8L")) {
      std::uint64_t bits = le(21, 4);
      return within("WEBP", (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
    }
    if (starts(12, "VP8X")) return within("WEBP", le(24, 3) + 1, le(27, 3) + 1);
  }
  if (why && why->empty()) *why = "not a PNG, JPEG, BMP or WebP picture";
  return nullptr;
}

}  // namespace

// A PNG or JPEG that libpng or libjpeg refuses goes on to SDL2_image (it reads some they do
// not), but never one over the size cap.
std::shared_ptr<Picture> DecodeBytes(const std::vector<std::uint8_t>& bytes, std::string path,
                                     DrawScale scale, PictureRoom* room, std::string* why) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    if (why) *why = bytes.empty() ? "empty file" : "file too large";
    return nullptr;
  }
  try {
    auto pic = std::make_shared<Picture>();
    switch (DecodeDirect(bytes, *pic, room, why, scale)) {
      case Decoded::Ok:
        pic->path = std::move(path);
        FitToScale(*pic, scale);
        return pic;
      case Decoded::TooLarge:
        return nullptr;
      case Decoded::Failed:
        break;
    }
    pic.reset();
    const char* type = OtherFormat(bytes, why);
    if (!type) return nullptr;
    auto surfaced = DecodeOtherFormat(bytes, type, std::move(path), why,
                                      [](std::uint64_t w, std::uint64_t h, std::string* reason) {
                                        return Check(w, h, reason) == Decoded::Ok;
                                      });
    if (surfaced) FitToScale(*surfaced, scale);
    return surfaced;
  } catch (const std::bad_alloc&) {
    if (why) *why = "out of memory";
    return nullptr;
  }
}

}  // namespace detail

std::vector<std::uint8_t> Assets::EncodePng(const Picture& p) {
  // Straight into memory: no temporary file, so a full or missing temporary folder cannot
  // spoil a screenshot.
  std::vector<std::uint8_t> out;
  if (p.width <= 0 || p.height <= 0 ||
      p.rgba.size() != static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4)
    return out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.width);
  image.height = static_cast<png_uint_32>(p.height);
  image.format = PNG_FORMAT_RGBA;
  try {
    png_alloc_size_t size = 0;  // first the size it needs, then the bytes
    if (!png_image_write_get_memory_size(image, size, 0, p.rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.rgba.data(), 0, nullptr))
      return {};
    out.resize(size);
  } catch (const std::bad_alloc&) {
    return {};
  }
  return out;
}

}  // namespace engine
