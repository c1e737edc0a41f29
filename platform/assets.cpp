// Asset lookup on the file system; pictures decoded with SDL2_image (no window needed).
#include "platform/assets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/detail.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Prefetch threads read this without a lock, so SetRoot joins them before changing it.
std::string g_root;
// Guards the picture, clip and folder-list caches below, but not g_root. It is held only for
// look-ups and insertions, not while a file is read or decoded, so several threads can decode at
// once.
std::mutex g_cacheMutex;
// Decoded pictures stay cached while anybody holds them, and the most recent ones a while
// longer, so reloading a board decodes nothing.
std::map<std::string, std::weak_ptr<const Picture>> g_pictures;
// Newest first. These strong references keep a picture alive after its last user drops it;
// g_pictures alone would let it expire.
std::list<PictureRef> g_recent;
size_t g_recentBytes = 0;
// Enough for a pack's pictures and both its backgrounds, so the next board decodes nothing.
constexpr size_t kRecentBudget = 64u << 20;
// Strong references, unlike g_pictures: a loaded clip stays until SetRoot clears the map.
std::map<std::string, ClipRef> g_clips;
// Folder listings: the assets do not change while the game runs, and every board lists the
// same few folders again.
std::map<std::string, std::vector<std::string>, std::less<>> g_lists;

// Tried in this order, and the first regular file wins, whatever kind of asset the caller wants.
// The empty entry lets a path that already has its extension resolve as it stands; with both
// "a.png" and "a.ogg" present, "a" means the picture.
const char* kExtensions[] = {"",      ".png", ".jpg", ".jpeg", ".ogg", ".wav",
                             ".json", ".txt", ".csv", ".ttf",  ".otf"};

// Compares whole path components, so "a/../b" is refused while "a..b" passes. The empty path is
// accepted, which lets List("") list the root itself.
bool Safe(std::string_view path) {
  if (path.empty()) return true;
  if (path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  fs::path p{std::string(path)};
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

// The caller must hold g_cacheMutex. A 1920 × 1080 picture takes 8,294,400 bytes, so eight fit in
// the 67,108,864-byte budget and a ninth pushes out the one unused longest. A picture bigger than
// the whole budget is dropped again at once, yet stays valid for whoever holds it.
void Remember(const PictureRef& p) {
  auto it = std::find(g_recent.begin(), g_recent.end(), p);
  if (it != g_recent.end()) {  // used again: it moves to the front
    g_recent.splice(g_recent.begin(), g_recent, it);
    return;
  }
  g_recent.push_front(p);
  g_recentBytes += p->rgba.size();
  while (g_recentBytes > kRecentBudget && !g_recent.empty()) {
    g_recentBytes -= g_recent.back()->rgba.size();
    g_recent.pop_back();
  }
}

// Takes ownership of `s` and frees it on every path. A null surface, from a failed decode, gives a
// null picture, so callers check only the result.
PictureRef FromSurface(SDL_Surface* s, std::string path) {
  if (!s) return nullptr;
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
      // Rows are stepped by `pitch`, since a surface may pad them; the destination is packed at
      // width × 4 bytes.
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

namespace {
std::thread g_background;
}

// Folders are listed on the calling thread; only the decoding moves to the background.
void Assets::PrefetchInBackground(std::vector<std::string> folders) {
  std::vector<std::string> paths;
  for (auto& f : folders)
    for (auto& p : List(f)) paths.push_back(p);
  PrefetchPathsInBackground(std::move(paths));
}

void Assets::PrefetchPathsInBackground(std::vector<std::string> paths) {
  // Assigning to a std::thread that is still joinable ends the program, so an earlier prefetch is
  // finished first. A second call therefore blocks until the first one's pictures are done.
  WaitForPrefetch();
  detail::EnsureAudioOpen();
  g_background = std::thread([paths = std::move(paths)] { Prefetch(paths); });
}

// Returns at once when nothing was started or it was already joined. g_background has no lock of
// its own, so starting and waiting belong on one thread.
void Assets::WaitForPrefetch() {
  if (g_background.joinable()) g_background.join();
}

// Decoders take this shared and run side by side; a holder of the exclusive lock waits for them to
// finish and keeps new ones out.
std::shared_mutex& detail::DecodeMutex() {
  static std::shared_mutex m;
  return m;
}

void Assets::SetRoot(std::string root) {
  // A prefetch still running would read g_root during the change and put pictures from the old
  // root into the cleared cache.
  WaitForPrefetch();
  g_root = std::move(root);
  std::lock_guard lock(g_cacheMutex);
  g_pictures.clear();
  g_recent.clear();
  g_recentBytes = 0;
  g_clips.clear();
  g_lists.clear();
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

// Nothing means no such file; an empty file gives an empty string.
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

// The lock is released while decoding, so two threads that miss the same key may both decode it.
// The later one replaces the map entry, and both results remain valid for their holders.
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
    // Resolve has already logged a refused path, so only a missing file is reported here.
    if (Safe(key)) Debug::LogWarning("Assets: no picture at '" + key + "'");
    return nullptr;
  }
  SDL_Surface* decoded = nullptr;
  {
    std::shared_lock decoding(detail::DecodeMutex());
    decoded = IMG_Load(f.c_str());
  }
  PictureRef pic = FromSurface(decoded, key);
  if (!pic) {
    Debug::LogError("Assets: cannot decode '" + key + "': " + IMG_GetError());
    return nullptr;
  }
  std::lock_guard lock(g_cacheMutex);
  g_pictures[key] = pic;
  Remember(pic);
  return pic;
}

void Assets::Prefetch(const std::vector<std::string>& paths) {
  std::vector<std::string> todo;
  {
    std::lock_guard lock(g_cacheMutex);
    for (auto& p : paths) {
      auto it = g_pictures.find(p);
      if (it == g_pictures.end() || it->second.expired()) todo.push_back(p);
    }
  }
  if (todo.empty()) return;
  detail::EnsureAudioOpen();
  // Threads draw the next index from this shared counter, so each entry is taken once and a slow
  // picture holds up only its own thread.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < todo.size();) LoadPicture(todo[i]);
  };
  // A few threads: more would only raise the memory peak of pictures half decoded at once.
  size_t threads =
      std::min<size_t>({todo.size(), 4, std::max(1u, std::thread::hardware_concurrency())});
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works too: ten pictures on eight cores make four
  // threads, three of them new.
  for (size_t i = 1; i < threads; ++i) workers.emplace_back(work);
  work();
  for (auto& w : workers) w.join();
}

std::vector<std::string> Assets::List(std::string_view folder) {
  std::vector<std::string> out;
  if (!Safe(folder)) {
    Debug::LogError("Assets: refused path '" + std::string(folder) + "'");
    return out;
  }
  std::string rel(folder);
  while (!rel.empty() && rel.back() == '/') rel.pop_back();
  {
    std::lock_guard lock(g_cacheMutex);
    if (auto it = g_lists.find(rel); it != g_lists.end()) return it->second;
  }
  std::error_code ec;
  fs::path dir = fs::path(g_root) / rel;
  // A missing folder is not cached, so it is looked for again on the next call.
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::string name = e.path().stem().string();
    out.push_back(rel.empty() ? name : rel + "/" + name);
  }
  // Names lose their extension, so "a.png" and "a.json" both become "a"; sorting puts such twins
  // side by side for unique to drop one.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  std::lock_guard lock(g_cacheMutex);
  g_lists[rel] = out;
  return out;
}

// Files that do not load as pictures are left out, so the result can be shorter than List's.
std::vector<PictureRef> Assets::LoadAllPictures(std::string_view folder) {
  std::vector<PictureRef> out;
  for (auto& p : List(folder))
    if (auto pic = LoadPicture(p)) out.push_back(pic);
  return out;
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
  // A failed decode is not cached, so the next call tries the file again.
  ClipRef clip = detail::DecodeClip(f, key);
  if (!clip) return nullptr;
  std::lock_guard lock(g_cacheMutex);
  g_clips[key] = clip;
  return clip;
}

// The result has an empty path and does not enter the cache. `bytes` need only live through the
// call, as the pixels are copied out.
PictureRef Assets::DecodePicture(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = nullptr;
  {
    std::shared_lock decoding(detail::DecodeMutex());
    // The 1 makes SDL_image close `rw`, whether or not decoding succeeds.
    decoded = IMG_Load_RW(rw, 1);
  }
  return FromSurface(decoded, "");
}

std::vector<std::uint8_t> Assets::EncodePng(const Picture& p) {
  std::vector<std::uint8_t> out;
  // The surface borrows the picture's pixels without copying, so `rgba` must hold width × height ×
  // 4 bytes, and freeing the surface leaves them alone.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width, p.height, 32,
                                         p.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return out;
  SDL_RWops* rw = SDL_RWFromFP(tmpfile(), SDL_TRUE);
  // The 0 keeps the stream open after saving: its position then gives the PNG's length, and it is
  // rewound to read the bytes back. A failed save returns an empty vector.
  if (rw && IMG_SavePNG_RW(s, rw, 0) == 0) {
    Sint64 n = SDL_RWtell(rw);
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    out.resize(static_cast<size_t>(n));
    SDL_RWread(rw, out.data(), 1, out.size());
  }
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

}  // namespace engine
