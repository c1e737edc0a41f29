#include "promo/MoreGameSave.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/device.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/web.h"

using namespace engine;
namespace fs = std::filesystem;

namespace MoreGames {

namespace {
std::string PathOf(const std::string& name) {
  return Device::persistentDataPath() + "/" + name;
}

// A cached link as one query value: "&" as "%26amp;" (what the server reads back), and what
// would end or garble the request (spaces, "#", "%", a second "?" that strict servers refuse,
// bytes outside printable ASCII) percent-encoded, so one odd link cannot spoil the requests
// after it.
std::string QueryValue(const std::string& link) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : link) {
    if (c == '&') {
      out += "%26amp;";
    } else if (c <= 0x20 || c >= 0x7F || c == '#' || c == '%' || c == '?') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Replaces the file whole: a kill or a power cut mid-write leaves the old file or the new one.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return Files::WriteWhole(path, bytes.data(), bytes.size());
}

bool IsPlaceholder(const PictureRef& p) {
  return p && p->width == 8 && p->height == 8;
}

// What a background read of a cached picture gave: the picture, or none (logged).
PictureRef Delivered(const WebRequest& read) {
  if (!read.error.empty()) {
    Debug::LogError(read.error);
    return nullptr;
  }
  if (!read.picture) {
    Debug::LogError("Cannot decode the picture " + read.url);
    return nullptr;
  }
  return IsPlaceholder(read.picture) ? nullptr : read.picture;
}
}  // namespace

std::string MoreGameSave::SavedUrls() {
  auto link = [](const char* key) { return QueryValue(PlayerPrefs::GetString(key)); };
  return "smallBanner=" + link(keyBanner) + "&Interstitial=" + link(keyInterstitial) +
         "&image=" + link(keyMoreGame);
}

void MoreGameSave::SaveBanner(const std::string& key, const std::vector<std::uint8_t>& bytes,
                              const std::string& url) {
  // The link goes first and comes back last, so a kill between the steps leaves the slot
  // reported as not cached rather than a new picture paired with the old link.
  if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
  if (!WriteWhole(PathOf(key), bytes)) {
    Debug::LogError("Err: not save banner " + key);
    if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
    return;
  }
  PlayerPrefs::SetString(key, url);
}

Routine MoreGameSave::GetBannerAsync(std::string key, BannerCallback callback) {
  std::string url = PlayerPrefs::GetString(key);
  PictureRef picture;
  std::error_code ec;
  std::shared_ptr<WebRequest> read;
  if (fs::is_regular_file(PathOf(key), ec)) read = WebRequest::GetPictureFile(PathOf(key));
  if (read) {
    co_await read->done;
    picture = Delivered(*read);
  }
  if (callback) callback(picture, url);
}

PictureRef MoreGameSave::GetBanner(const std::string& key, std::string& url) {
  url.clear();
  std::ifstream f(PathOf(key), std::ios::binary);
  if (!f) return nullptr;
  url = PlayerPrefs::GetString(key);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
  return Assets::DecodePicture(bytes);
}

void MoreGameSave::Clear(const std::string& key) {
  if (PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
  std::error_code ec;
  fs::remove(PathOf(key), ec);
}

bool MoreGameSave::IsExist(const std::string& key) {
  std::error_code ec;
  return PlayerPrefs::HasKey(key) && fs::is_regular_file(PathOf(key), ec);
}

MoreGamesQueue& MoreGameSave::MoregameImgQueue() {
  if (!_MoreGameImgQueue) _MoreGameImgQueue = std::make_unique<MoreGamesQueue>();
  return *_MoreGameImgQueue;
}

std::string MoreGameSave::MoreGameImgName(const std::string& url) {
  // FNV-1a: the same number for the same link in every run.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : url) h = (h ^ c) * 16777619u;
  return "mg_moreGame_" + std::to_string(static_cast<std::int32_t>(h));
}

void MoreGameSave::SaveMoreGameImg(const std::vector<std::uint8_t>& bytes,
                                   const std::string& nameApp, const std::string& url) {
  std::string name = MoreGameImgName(url);
  Debug::Log("Save img:" + PathOf(name));
  if (!WriteWhole(PathOf(name), bytes)) Debug::LogError("Err: not save img " + name);
  auto evicted = MoregameImgQueue().Data().AddNew(nameApp, url);
  if (!evicted.url.empty()) {
    std::error_code ec;
    fs::remove(PathOf(MoreGameImgName(evicted.url)), ec);
  }
}

Routine MoreGameSave::GetMoreBannersAsync(bool getFirstOnly, BannersCallback callback) {
  std::vector<MoreGamesQueue::SaveData::Data> records;
  for (auto& a : MoregameImgQueue().Data().Apps()) {
    if (a.url.empty()) continue;
    records.push_back(a);
    if (getFirstOnly) break;
  }
  std::vector<PictureRef> pictures(records.size());
  std::shared_ptr<WebRequest> read;  // outside the loop, see MoreGamesController's cache pass
  std::error_code ec;
  for (size_t i = 0; i < records.size(); ++i) {
    read = nullptr;
    if (fs::is_regular_file(PathOf(MoreGameImgName(records[i].url)), ec))
      read = WebRequest::GetPictureFile(PathOf(MoreGameImgName(records[i].url)));
    if (read) {
      co_await read->done;
      pictures[i] = Delivered(*read);
    }
  }
  if (callback) callback(std::move(pictures), std::move(records));
}

}  // namespace MoreGames
