// Asset lookup on the file system; pictures decoded with SDL2_image (no window needed).
#include "platform/assets.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/detail.h"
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
constexpr size_t kRecentBudget = 24u << 20;
std::map<std::string, ClipRef> g_clips;

const char* kExtensions[] = {"",      ".png", ".jpg", ".jpeg", ".ogg", ".wav",
                             ".json", ".txt", ".csv", ".ttf",  ".otf"};

bool Safe(std::string_view path) {
  if (path.empty()) return true;
  if (path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  fs::path p{std::string(path)};
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

void Remember(const PictureRef& p) {
  g_recent.push_front(p);
  g_recentBytes += p->rgba.size();
  while (g_recentBytes > kRecentBudget && !g_recent.empty()) {
    g_recentBytes -= g_recent.back()->rgba.size();
    g_recent.pop_back();
  }
}

PictureRef FromSurface(SDL_Surface* s, std::string path) {
  if (!s) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  auto pic = std::make_shared<Picture>();
  pic->width = rgba->w;
  pic->height = rgba->h;
  pic->path = std::move(path);
  pic->rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(pic->rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return pic;
}
}  // namespace

void Assets::SetRoot(std::string root) {
  g_root = std::move(root);
  std::lock_guard lock(g_cacheMutex);
  g_pictures.clear();
  g_recent.clear();
  g_recentBytes = 0;
  g_clips.clear();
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
      if (auto p = it->second.lock()) return p;
  }
  std::string f = Resolve(key);
  if (f.empty()) {
    if (Safe(key)) Debug::LogWarning("Assets: no picture at '" + key + "'");
    return nullptr;
  }
  PictureRef pic = FromSurface(IMG_Load(f.c_str()), key);
  if (!pic) {
    Debug::LogError("Assets: cannot decode '" + key + "': " + IMG_GetError());
    return nullptr;
  }
  std::lock_guard lock(g_cacheMutex);
  g_pictures[key] = pic;
  Remember(pic);
  return pic;
}

std::vector<std::string> Assets::List(std::string_view folder) {
  std::vector<std::string> out;
  if (!Safe(folder)) {
    Debug::LogError("Assets: refused path '" + std::string(folder) + "'");
    return out;
  }
  std::string rel(folder);
  while (!rel.empty() && rel.back() == '/') rel.pop_back();
  std::error_code ec;
  fs::path dir = fs::path(g_root) / rel;
  if (!fs::is_directory(dir, ec)) return out;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    std::string name = e.path().stem().string();
    out.push_back(rel.empty() ? name : rel + "/" + name);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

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
  ClipRef clip = detail::DecodeClip(f, key);
  if (!clip) return nullptr;
  std::lock_guard lock(g_cacheMutex);
  g_clips[key] = clip;
  return clip;
}

PictureRef Assets::DecodePicture(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return FromSurface(IMG_Load_RW(rw, 1), "");
}

std::vector<std::uint8_t> Assets::EncodePng(const Picture& p) {
  std::vector<std::uint8_t> out;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p.rgba.data()), p.width, p.height, 32,
                                         p.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return out;
  SDL_RWops* rw = SDL_RWFromFP(tmpfile(), SDL_TRUE);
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

void Assets::Trim() {
  std::lock_guard lock(g_cacheMutex);
  g_recent.clear();
  g_recentBytes = 0;
  std::erase_if(g_pictures, [](auto& e) { return e.second.expired(); });
}

}  // namespace engine
