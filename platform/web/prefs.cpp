// The preference store in the browser: one JSON file ("prefs.json" in the data dir, which
// lives on IndexedDB). Every write replaces the file whole (written aside, then renamed), and
// the data dir is then copied to IndexedDB in the background: a tab closed within that moment
// may lose the last change, never the file.
//
// SQLite would be another library built for the page, half a megabyte to download, for a few
// dozen keys.
#include "platform/prefs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/detail.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/web/browser.h"

namespace engine {

namespace {
struct Entry {
  std::string kind, value;
};
std::mutex g_mutex;
std::string g_path;  // "" when closed
std::map<std::string, Entry, std::less<>> g_prefs;
bool g_cannotSave = false;  // the last write failed; what was set holds for the run

void Save() {
  if (g_path.empty()) return;
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [k, e] : g_prefs) doc[k] = {{"kind", e.kind}, {"value", e.value}};
  const std::string text = doc.dump();
  std::string why;
  if (!Files::WriteWhole(g_path, text.data(), text.size(), &why, g_path + ".new")) {
    if (!g_cannotSave) Debug::LogError("Prefs: cannot write " + g_path + ": " + why);
    g_cannotSave = true;
    return;
  }
  g_cannotSave = false;
  web::PersistDataDir();
}

std::optional<std::string> Read(std::string_view key) {
  auto it = g_prefs.find(key);
  if (it == g_prefs.end()) return std::nullopt;
  return it->second.value;
}

void Write(std::string_view key, const char* kind, std::string_view value) {
  std::lock_guard lock(g_mutex);
  g_prefs[std::string(key)] = {kind, std::string(value)};
  Save();
}
}  // namespace

namespace detail {
void OpenPrefs(const std::string& path, bool /*holdFresh*/) {
  std::lock_guard lock(g_mutex);
  // The desktop's file name says SQLite; this store keeps JSON next to it.
  g_path = std::filesystem::path(path).replace_filename("prefs.json").string();
  g_prefs.clear();
  std::ifstream in(g_path);
  if (!in) return;  // a first run
  std::stringstream text;
  text << in.rdbuf();
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (!doc.is_object()) {
    Debug::LogError("Prefs: " + g_path + " is damaged; starting afresh");
    return;
  }
  for (auto& [k, v] : doc.items())
    if (v.is_object() && v.value("kind", nlohmann::json()).is_string() &&
        v.value("value", nlohmann::json()).is_string())
      g_prefs[k] = {v["kind"].get<std::string>(), v["value"].get<std::string>()};
}
void SettlePrefs() {}  // each write is saved whole as it comes
void ClosePrefs() {
  std::lock_guard lock(g_mutex);
  g_path.clear();
  g_prefs.clear();
}
}  // namespace detail

bool PlayerPrefs::HasKey(std::string_view key) {
  std::lock_guard lock(g_mutex);
  return Read(key).has_value();
}

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
  std::lock_guard lock(g_mutex);
  auto v = Read(key);
  int n = 0;
  return v && detail::WholeInt(*v, n) ? n : fallback;
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback) {
  std::lock_guard lock(g_mutex);
  auto v = Read(key);
  if (!v) return fallback;
  try {
    return std::stof(*v);
  } catch (...) {
    return fallback;
  }
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  std::lock_guard lock(g_mutex);
  auto v = Read(key);
  return v ? *v : std::string(fallback);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  Write(key, "int", std::to_string(value));
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", value);  // C locale: a decimal point always
  Write(key, "float", buf);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Write(key, "string", value);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  std::lock_guard lock(g_mutex);
  auto it = g_prefs.find(key);
  if (it == g_prefs.end()) return;  // nothing changed
  g_prefs.erase(it);
  Save();
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lock(g_mutex);
  g_prefs.clear();
  Save();
}

bool PlayerPrefs::CanSave() {
  std::lock_guard lock(g_mutex);
  return !g_cannotSave;
}

}  // namespace engine
