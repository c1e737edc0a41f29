// Asset lookup on the file system: paths, folders, the decoded pictures' cache and its budget,
// decoding ahead on other threads. The decoders themselves are in platform/core/decode.cpp.
#include "platform/assets.h"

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
#include "platform/core/decode.h"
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
using detail::DrawScale;
using detail::kPng;
using detail::PictureRoom;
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
class Reservation : public PictureRoom {
 public:
  void Take(size_t bytes) override {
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
  ~Reservation() override {
    if (!bytes_) return;
    std::lock_guard lock(g_cacheMutex);
    Release();
  }

 private:
  size_t bytes_ = 0;
};

// A picture from file bytes, or none with the reason in `why`: only the game's own pictures
// (with a path) follow the window's draw scale, decoded bytes stay as they came.
std::shared_ptr<Picture> Decode(const std::vector<std::uint8_t>& bytes, std::string path,
                                Reservation* room = nullptr, std::string* why = nullptr) {
  std::shared_lock decoding(detail::DecodeMutex());
  const DrawScale scale = path.empty() ? DrawScale{} : g_drawScale.load();
  return detail::DecodeBytes(bytes, std::move(path), scale, room, why);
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

}  // namespace engine
