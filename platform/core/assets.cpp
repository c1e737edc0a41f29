// Asset lookup on the file system. PNG and JPEG decode straight into the picture's own
// buffer with libpng and libjpeg; anything else (or a file they refuse) goes to the front end's
// image library (DecodeOtherFormat, SDL2_image).
#include "platform/assets.h"

#include <jpeglib.h>
#include <png.h>
#include <setjmp.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string g_root;
std::mutex g_cacheMutex;
// Decoded pictures stay cached while anybody holds them, and the most recent ones a while
// longer, so reloading a board decodes nothing.
std::map<std::string, std::weak_ptr<const Picture>> g_pictures;
std::list<PictureRef> g_recent;
size_t g_recentBytes = 0;
size_t g_decodingBytes = 0;        // pictures being decoded now, already counted against the budget
std::atomic<size_t> g_decoded{0};  // pictures decoded from their files in this run
// The menu's pictures and a whole pack's (both its backgrounds, every item, balloons and
// buttons: some 58 MB) stay decoded, so going back and forth between the menu and a pack's
// boards decodes nothing. A smaller budget keeps the game nearer 60 MB but decodes pictures
// again on every board: half again as long to open a board, a quarter of the boards a second.
// A page keeps a third of it: its heap never gives back what it once held, and a phone's tab
// is small (its pictures decode again while a card's bell rings).
#if defined(__EMSCRIPTEN__)
constexpr size_t kRecentBudget = 20u << 20;
#else
constexpr size_t kRecentBudget = 64u << 20;
#endif
std::map<std::string, ClipRef> g_clips;
// The share of its file's pixels each way a picture keeps in this window (see SetDrawScale).
struct alignas(8) DrawScale {  // aligned so the atomic is lock-free
  float fit = 1, cover = 1;
  // A picture the size of the whole reference canvas is a full-screen one, drawn to cover the
  // window: kept at that size, it is drawn as a plain copy, not resampled every frame.
  float For(std::uint64_t fileWidth, std::uint64_t fileHeight) const {
    return fileWidth >= Camera::kReferenceWidth && fileHeight >= Camera::kReferenceHeight ? cover
                                                                                          : fit;
  }
};
std::atomic<DrawScale> g_drawScale{DrawScale{}};
std::set<std::string, std::less<>> g_heldOnly;  // pictures the recent list leaves out
// Folder listings: the assets do not change while the game runs, and every board lists the
// same few folders again.
std::map<std::string, std::vector<std::string>, std::less<>> g_lists;

const char* kExtensions[] = {"",     ".png",  ".jpg", ".jpeg", ".ogg", ".flac",
                             ".wav", ".json", ".txt", ".csv",  ".ttf", ".otf"};

bool Safe(std::string_view path) {
  if (path.empty()) return true;
  if (path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  fs::path p{std::string(path)};
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

void Remember(const PictureRef& p) {
  if (g_heldOnly.count(p->path)) return;
  auto it = std::find(g_recent.begin(), g_recent.end(), p);
  if (it != g_recent.end()) {  // used again: it moves to the front
    g_recent.splice(g_recent.begin(), g_recent, it);
    return;
  }
  g_recent.push_front(p);
  g_recentBytes += p->rgba.size();
  while (g_recentBytes + g_decodingBytes > kRecentBudget && !g_recent.empty()) {
    g_recentBytes -= g_recent.back()->rgba.size();
    g_recent.pop_back();
  }
}

// Counts a picture against the budget from the moment its pixels are allocated, dropping the
// oldest cached ones first: a board decoding its pack on many threads at once then never
// holds the whole pack on top of a full cache.
class Reservation {
 public:
  void Take(size_t bytes) {
    std::lock_guard lock(g_cacheMutex);
    bytes_ += bytes;
    g_decodingBytes += bytes;
    while (g_recentBytes + g_decodingBytes > kRecentBudget && !g_recent.empty()) {
      g_recentBytes -= g_recent.back()->rgba.size();
      g_recent.pop_back();
    }
  }
  void Release() {  // with g_cacheMutex held
    g_decodingBytes -= bytes_;
    bytes_ = 0;
  }
  ~Reservation() {
    if (!bytes_) return;
    std::lock_guard lock(g_cacheMutex);
    Release();
  }

 private:
  size_t bytes_ = 0;
};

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
Decoded DecodeJpeg(const std::uint8_t* data, size_t size, Picture& out, Reservation* room,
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

Decoded DecodePng(const std::uint8_t* data, size_t size, Picture& out, Reservation* room,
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

constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};  // signature

// Decoding into the picture itself needs no second full-size copy while it runs: a
// background's would be 6 MB more at the moment the board loads.
// Anything but a PNG or JPEG is left to SDL2_image (Failed, with no reason given).
Decoded DecodeDirect(const std::vector<std::uint8_t>& bytes, Picture& out, Reservation* room,
                     std::string* why, DrawScale scale) {
  Decoded d = Decoded::Failed;
  if (bytes.size() > sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
    d = DecodePng(bytes.data(), bytes.size(), out, room, why);
  else if (bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    d = DecodeJpeg(bytes.data(), bytes.size(), out, room, why, scale);
  if (d != Decoded::Ok) out = Picture{};
  return d;
}

std::vector<std::uint8_t> ReadFile(const std::string& file) {
  std::vector<std::uint8_t> bytes;
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return bytes;
  // No picture within the size cap needs more; a larger file is not read at all.
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > (256 << 20)) return bytes;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) bytes.clear();
  return bytes;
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

// A picture from file bytes, or none with the reason in `why`. A PNG or JPEG that libpng or
// libjpeg refuses goes on to SDL2_image (it reads some they do not), but never one over the
// size cap; running out of memory on the way refuses the picture rather than ending the game.
std::shared_ptr<Picture> Decode(const std::vector<std::uint8_t>& bytes, std::string path,
                                Reservation* room = nullptr, std::string* why = nullptr) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    if (why) *why = bytes.empty() ? "empty file" : "file too large";
    return nullptr;
  }
  std::shared_lock decoding(detail::DecodeMutex());
  // Only the game's own pictures follow the window; decoded bytes stay as they came.
  const DrawScale scale = path.empty() ? DrawScale{} : g_drawScale.load();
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
}  // namespace

namespace {
// Loads every path, those not yet decoded on several threads at once (leaving `spare` cores,
// and at most `most` threads).
std::vector<PictureRef> LoadMany(const std::vector<std::string>& paths, size_t spare = 0,
                                 size_t most = 8);
std::thread g_background;
std::thread g_clipsAhead;  // sounds decoding ahead; started and joined on the game thread
void WaitForClipsAhead() {
  if (g_clipsAhead.joinable()) g_clipsAhead.join();
}

// The browser build has no threads: everything decodes on the game's own, when it is needed.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
// The cores pictures may decode on: those the game may run on (a machine's count can be far
// more), since decoding threads beyond them only take turns and hold pixels meanwhile.
size_t Cores() {
  if (!kThreads) return 1;
#ifdef __linux__
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    return static_cast<size_t>(std::max(1, CPU_COUNT(&allowed)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// Runs `work` here and on `threads - 1` more threads, and waits for them all. A picture
// SDL2_image refuses leaves its error text in the thread's own storage, which a plain thread
// exit never frees.
template <typename Work>
void OnThreads(size_t threads, const Work& work) {
  std::vector<std::thread> workers;
  for (size_t i = 1; i < threads; ++i)
    workers.emplace_back([&] {
      work();
      EndDecodingThread();
    });
  work();
  for (auto& w : workers) w.join();
}

std::atomic<bool> g_stopPrefetch{false};

// Decodes pictures ahead into the cache, in order, keeping none of them itself: each is held
// by the cache alone once decoded. It stops once it has decoded a whole cache budget's worth
// (anything more would only push out what it decoded first: a pack of thousands of pictures
// is not decoded whole) and as soon as it is asked to stop, so quitting never waits for it.
// Two threads have the next board ready long before it is asked for; each holds a picture's
// full-size pixels while it decodes, so more would only raise the memory peak, and one core
// stays free for the game's own frames.
void DecodeAhead(const std::vector<std::string>& paths) {
  std::atomic<size_t> next{0};
  std::atomic<size_t> bytes{0};
  auto work = [&] {
    for (size_t i; !g_stopPrefetch && bytes < kRecentBudget && (i = next++) < paths.size();)
      if (PictureRef p = Assets::LoadPicture(paths[i])) bytes += p->rgba.size();
  };
  OnThreads(std::min<size_t>({paths.size(), 2, std::max<size_t>(1, Cores() - 1)}), work);
}
}  // namespace

namespace {
// Without threads (a web page): a few pictures a frame on the game's own thread, for at most
// a sixtieth of a second of decoding (a browser's frame stays short, and no task holds the page
// for long), none while a finger is down, so a drag never waits for a decode.
std::vector<std::string> g_betweenFrames;
bool g_betweenPosted = false;
constexpr auto kDecodeEachFrame = std::chrono::milliseconds(16);
void DecodeNextBetweenFrames() {
  g_betweenPosted = false;
  if (!Engine::exists() || g_betweenFrames.empty()) return;
  const auto until = std::chrono::steady_clock::now() + kDecodeEachFrame;
  while (Engine::current().pointersDown() == 0 && !g_betweenFrames.empty() &&
         std::chrono::steady_clock::now() < until) {
    std::string path = std::move(g_betweenFrames.front());
    g_betweenFrames.erase(g_betweenFrames.begin());
    Assets::LoadPicture(path);
  }
  if (!g_betweenFrames.empty()) {
    g_betweenPosted = true;
    Engine::current().Post(DecodeNextBetweenFrames);
  }
}
void DecodeBetweenFrames(std::vector<std::string> paths) {
  g_betweenFrames = std::move(paths);
  if (g_betweenPosted || !Engine::exists()) return;
  g_betweenPosted = true;
  Engine::current().Post(DecodeNextBetweenFrames);
}
}  // namespace

void Assets::PrefetchInBackground(std::vector<std::string> folders) {
  std::vector<std::string> paths;
  for (auto& f : folders)
    for (auto& p : List(f)) paths.push_back(p);
  PrefetchPathsInBackground(std::move(paths));
}

void Assets::PrefetchPathsInBackground(std::vector<std::string> paths) {
  // A new prefetch is for the scene now opening: what the last one had left is not wanted.
  StopPrefetch();
  {
    std::lock_guard lock(g_cacheMutex);
    std::erase_if(paths, [](const std::string& p) {
      auto it = g_pictures.find(p);
      return it != g_pictures.end() && !it->second.expired();
    });
  }
  if (paths.empty()) return;  // all decoded: no thread to start, nothing to wait for
  if (!kThreads) return DecodeBetweenFrames(std::move(paths));
  detail::EnsureAudioOpen();
  g_background = std::thread([paths = std::move(paths)] {
    DecodeAhead(paths);
    EndDecodingThread();
  });
}

bool Assets::PrefetchDecodesBetweenFrames() {
  return !g_betweenFrames.empty();
}

void Assets::WaitForPrefetch() {
  if (g_background.joinable()) g_background.join();
}

void Assets::StopPrefetch() {
  WaitForClipsAhead();
  g_betweenFrames.clear();
  g_stopPrefetch = true;
  WaitForPrefetch();
  g_stopPrefetch = false;
}

std::size_t Assets::decodedCount() {
  return g_decoded;
}

std::shared_mutex& detail::DecodeMutex() {
  static std::shared_mutex m;
  return m;
}

void Assets::SetRoot(std::string root) {
  WaitForPrefetch();
  WaitForClipsAhead();
  g_root = std::move(root);
  std::lock_guard lock(g_cacheMutex);
  g_pictures.clear();
  g_recent.clear();
  g_recentBytes = 0;
  g_clips.clear();
  g_lists.clear();
  g_drawScale = DrawScale{};  // until a window says otherwise
}

const std::string& Assets::root() {
  return g_root;
}

std::string Assets::Resolve(std::string_view path) {
  if (!Safe(path)) {
    Debug::LogError("Assets: refused path '" + std::string(path) + "'");
    return "";
  }
  std::string base = g_root + "/" + std::string(path);
  while (!base.empty() && base.back() == '/') base.pop_back();
  for (const char* ext : kExtensions) {
    std::string f = base + ext;
    std::error_code ec;
    if (fs::is_regular_file(f, ec)) return f;
  }
  return "";
}

bool Assets::Exists(std::string_view path) {
  return !Resolve(path).empty();
}

std::optional<std::string> Assets::LoadText(std::string_view path) {
  std::string f = Resolve(path);
  if (f.empty()) return std::nullopt;
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string s = ss.str();
  if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);  // a byte-order mark is not text
  return s;
}

PictureRef Assets::LoadPicture(std::string_view path) {
  std::string key(path);
  while (!key.empty() && key.back() == '/') key.pop_back();
  {
    std::lock_guard lock(g_cacheMutex);
    if (auto it = g_pictures.find(key); it != g_pictures.end())
      if (auto p = it->second.lock()) {
        Remember(p);
        return p;
      }
  }
  std::string f = Resolve(key);
  if (f.empty()) {
    if (Safe(key)) Debug::LogWarning("Assets: no picture at '" + key + "'");
    return nullptr;
  }
  Reservation room;
  std::string why;
  PictureRef pic = Decode(ReadFile(f), key, &room, &why);
  if (!pic) {
    Debug::LogError("Assets: cannot decode '" + key + "' (" + f + "): " + why);
    return nullptr;
  }
  ++g_decoded;
  std::lock_guard lock(g_cacheMutex);
  room.Release();
  g_pictures[key] = pic;
  Remember(pic);
  return pic;
}

namespace {
// Width and height from a PNG's IHDR or a JPEG's frame header.
std::optional<std::pair<int, int>> HeaderSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> b(std::size_t{64} * 1024);
  in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  b.resize(static_cast<size_t>(in.gcount()));
  auto be = [&](size_t at, int n) {
    std::uint32_t v = 0;
    for (int k = 0; k < n; ++k) v = (v << 8) | b[at + k];
    return static_cast<int>(v);
  };
  if (b.size() >= 24 && std::memcmp(b.data(), kPng, sizeof kPng) == 0 &&
      std::memcmp(b.data() + 12, "IHDR", 4) == 0)
    return std::make_pair(be(16, 4), be(20, 4));
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  for (size_t at = 2; at + 9 < b.size();) {
    if (b[at] != 0xFF) return std::nullopt;
    std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // Start of frame (any coding but the huffman, arithmetic and JPEG-extension tables).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return std::make_pair(be(at + 7, 2), be(at + 5, 2));
    at += 2 + be(at + 2, 2);
  }
  return std::nullopt;
}

// Loads every path, those not yet decoded on several threads at once; results in path order.
std::vector<PictureRef> LoadMany(const std::vector<std::string>& paths, size_t spare, size_t most) {
  std::vector<PictureRef> out(paths.size());
  std::vector<size_t> todo;
  std::vector<char> cached(paths.size(), 1);
  {
    std::lock_guard lock(g_cacheMutex);
    for (size_t i = 0; i < paths.size(); ++i) {
      auto it = g_pictures.find(paths[i]);
      if (it == g_pictures.end() || it->second.expired()) {
        todo.push_back(i);
        cached[i] = 0;
      }
    }
  }
  if (!todo.empty()) {
    detail::EnsureAudioOpen();
    std::atomic<size_t> next{0};
    auto work = [&] {
      for (size_t i; (i = next++) < todo.size();)
        out[todo[i]] = Assets::LoadPicture(paths[todo[i]]);
    };
    // Pictures decode into their own buffers, counted against the cache budget, so more
    // threads cost no memory beyond the pictures themselves.
    size_t cores = Cores();
    OnThreads(std::min<size_t>({todo.size(), most, std::max<size_t>(1, cores - spare)}), work);
  }
  for (size_t i = 0; i < paths.size(); ++i)
    if (cached[i]) out[i] = Assets::LoadPicture(paths[i]);
  return out;
}
}  // namespace

std::optional<std::pair<int, int>> Assets::PictureSize(std::string_view path) {
  std::string key(path);
  while (!key.empty() && key.back() == '/') key.pop_back();
  {
    std::lock_guard lock(g_cacheMutex);
    if (auto it = g_pictures.find(key); it != g_pictures.end())
      if (auto p = it->second.lock()) return std::make_pair(p->layoutWidth(), p->layoutHeight());
  }
  std::string f = Resolve(key);
  if (f.empty()) {
    if (Safe(key)) Debug::LogWarning("Assets: no picture at '" + key + "'");
    return std::nullopt;
  }
  if (auto size = HeaderSize(f); size && size->first > 0 && size->second > 0) return size;
  // Not a header we read: decoding tells.
  if (auto p = LoadPicture(key)) return std::make_pair(p->layoutWidth(), p->layoutHeight());
  return std::nullopt;
}

void Assets::Prefetch(const std::vector<std::string>& paths) {
  LoadMany(paths);
}

std::vector<PictureRef> Assets::LoadPictures(const std::vector<std::string>& paths) {
  return LoadMany(paths);
}

namespace {
// Asset paths (without extension) of the regular files in a folder that `keep` takes, sorted
// and cached under `key` (listings do not change while the game runs).
template <class Keep>
std::vector<std::string> ListFolder(std::string_view folder, const std::string& key, Keep keep) {
  std::vector<std::string> out;
  if (!Safe(folder)) {
    Debug::LogError("Assets: refused path '" + std::string(folder) + "'");
    return out;
  }
  std::string rel(folder);
  while (!rel.empty() && rel.back() == '/') rel.pop_back();
  const std::string cacheKey = key + rel;
  {
    std::lock_guard lock(g_cacheMutex);
    if (auto it = g_lists.find(cacheKey); it != g_lists.end()) return it->second;
  }
  std::error_code ec;
  fs::path dir = fs::path(g_root) / rel;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file(ec) || !keep(e.path())) continue;
    std::string name = e.path().stem().string();
    if (!rel.empty()) name.insert(0, rel + '/');
    out.push_back(std::move(name));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  std::lock_guard lock(g_cacheMutex);
  g_lists[cacheKey] = out;
  return out;
}
}  // namespace

void detail::ForgetListings() {
  std::lock_guard lock(g_cacheMutex);
  g_lists.clear();
}

#ifndef __EMSCRIPTEN__  // a web page's packs arrive after the start: platform/web/packs.cpp
Assets::PackArrival Assets::PackState(std::string_view) {
  return PackArrival::Here;
}
void Assets::FetchPack(std::string_view) {}
void Assets::FetchPacksInBackground() {}
#endif

std::vector<std::string> Assets::List(std::string_view folder) {
  return ListFolder(folder, "", [](const fs::path&) { return true; });
}

std::vector<std::string> Assets::ListPictures(std::string_view folder) {
  // Cached beside the plain listings under a key no folder path can have.
  return ListFolder(folder, "\x01pictures:", [](const fs::path& file) {
    std::string name = file.filename().string(), ext = file.extension().string();
    return name.front() != '.' && (ext == ".png" || ext == ".jpg" || ext == ".jpeg");
  });
}

std::vector<PictureRef> Assets::LoadAllPictures(std::string_view folder) {
  std::vector<PictureRef> out;
  for (auto& pic : LoadMany(List(folder)))
    if (pic) out.push_back(std::move(pic));
  return out;
}

void Assets::PrefetchClipsInBackground(std::vector<std::string> paths) {
  if (!kThreads) {
    for (auto& p : paths) LoadClip(p);
    return;
  }
  WaitForClipsAhead();
  detail::EnsureAudioOpen();  // the sound device opens on the game's thread, as for pictures
  g_clipsAhead = std::thread([paths = std::move(paths)] {
    for (auto& p : paths) LoadClip(p);
    EndDecodingThread();
  });
}

ClipRef Assets::LoadClip(std::string_view path) {
  std::string key(path);
  {
    std::lock_guard lock(g_cacheMutex);
    if (auto it = g_clips.find(key); it != g_clips.end()) return it->second;
  }
  std::string f = Resolve(key);
  if (f.empty()) {
    if (Safe(key)) Debug::LogWarning("Assets: no clip at '" + key + "'");
    return nullptr;
  }
  ClipRef clip = detail::DecodeClip(f, key);
  // A clip that cannot be decoded is remembered as none for the run: it is not decoded (and
  // its failure logged) again every time it would play. (One the effects' thread decoded
  // meanwhile stays the one clip of its name.)
  std::lock_guard lock(g_cacheMutex);
  return g_clips.emplace(key, clip).first->second;
}

void Assets::KeepOnlyWhileHeld(std::string_view path) {
  std::lock_guard lock(g_cacheMutex);
  g_heldOnly.emplace(path);
  for (auto it = g_recent.begin(); it != g_recent.end(); ++it)
    if ((*it)->path == path) {
      g_recentBytes -= (*it)->rgba.size();
      g_recent.erase(it);
      break;
    }
}

namespace {
// With g_cacheMutex held: `p` takes `rgba` (and the sizes decoded with it), the recent list's
// count following.
void SwapPixels(const PictureRef& live, Picture& fresh) {
  // Every picture is made as a plain Picture and only handed out as const.
  auto& p = const_cast<Picture&>(*live);
  const bool recent = std::find(g_recent.begin(), g_recent.end(), live) != g_recent.end();
  if (recent) g_recentBytes -= p.rgba.size();
  p.rgba.swap(fresh.rgba);
  p.width = fresh.width;
  p.height = fresh.height;
  p.fileWidth = fresh.fileWidth;
  p.fileHeight = fresh.fileHeight;
  if (recent) g_recentBytes += p.rgba.size();
}
}  // namespace

void Assets::SetDrawScale(float fit, float cover) {
  const DrawScale scale{std::clamp(fit, 0.05f, 1.f), std::clamp(cover, 0.05f, 1.f)};
  const DrawScale was = g_drawScale.exchange(scale);
  // Pictures already kept keep their sharper pixels.
  if (scale.fit <= was.fit && scale.cover <= was.cover) return;
  // Every live picture kept with fewer pixels than the new scale wants is decoded again and
  // takes the new pixels in place, so whoever holds it draws it sharper from the next frame.
  WaitForPrefetch();
  std::vector<PictureRef> live;
  {
    std::lock_guard lock(g_cacheMutex);
    for (auto& [key, weak] : g_pictures)
      if (auto p = weak.lock())
        if (p->fileWidth > 0 &&
            p->width < std::lround(p->fileWidth * scale.For(p->fileWidth, p->fileHeight)))
          live.push_back(p);
  }
  std::vector<std::string> paths;
  for (auto& p : live) paths.push_back(p->path);
  std::vector<std::shared_ptr<Picture>> fresh(live.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < live.size();) {
      fresh[i] = Decode(ReadFile(Resolve(paths[i])), paths[i]);
    }
  };
  OnThreads(std::min<size_t>({live.size(), 8, Cores()}), work);
  std::lock_guard lock(g_cacheMutex);
  for (size_t i = 0; i < live.size(); ++i)
    if (fresh[i]) SwapPixels(live[i], *fresh[i]);
}

bool Assets::ReleasePixels(const PictureRef& picture) {
  if (!picture || picture->path.empty()) return false;
  std::lock_guard lock(g_cacheMutex);
  Picture none;
  none.width = picture->width;
  none.height = picture->height;
  none.fileWidth = picture->fileWidth;
  none.fileHeight = picture->fileHeight;
  SwapPixels(picture, none);
  return true;
}

bool Assets::RestorePixels(const PictureRef& picture) {
  if (!picture) return false;
  if (!picture->rgba.empty()) return true;
  if (picture->path.empty()) return false;
  auto fresh = Decode(ReadFile(Resolve(picture->path)), picture->path);
  if (!fresh) {
    Debug::LogError("Assets: cannot decode '" + picture->path + "' again");
    return false;
  }
  Picture& pixels = *fresh;
  if (pixels.layoutWidth() != picture->layoutWidth() ||
      pixels.layoutHeight() != picture->layoutHeight()) {
    Debug::LogError("Assets: '" + picture->path + "' changed on disk");
    return false;
  }
  std::lock_guard lock(g_cacheMutex);
  SwapPixels(picture, pixels);
  return true;
}

PictureRef Assets::DecodePicture(const std::vector<std::uint8_t>& bytes) {
  std::string why;
  PictureRef pic = Decode(bytes, "", nullptr, &why);
  if (!pic)
    Debug::LogError("Assets: cannot decode a picture of " + std::to_string(bytes.size()) +
                    " bytes: " + why);
  return pic;
}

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
