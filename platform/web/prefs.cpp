// The preference store in the browser: one JSON object in the page's localStorage (key
// "shadow-match.prefs"), shared by every tab of the game at once. A write reads the object
// afresh, changes its own key and puts it back, all in one synchronous step, so a tab never
// overwrites what another tab set meanwhile; a tab reads again when another one has written
// (the page's "storage" event). Nothing is lost when a tab closes: the write is done when the
// call returns.
//
// A store found damaged is kept aside under a second key ("shadow-match.prefs.damaged") and
// a fresh one started. A store that cannot be written (the browser's quota, storage switched
// off) keeps what is set for the run and writes it with the next write that succeeds. A
// store of an older build (prefs.json in the data dir, on IndexedDB) is taken over once.
//
// SQLite would be another library built for the page, half a megabyte to download, for a few
// dozen keys.
#include "platform/prefs.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/detail.h"
#include "platform/log.h"
#include "platform/web/browser.h"

// clang-format off (JavaScript)
// The stored text (the caller frees it), or null when there is none or no storage.
EM_JS(char*, sm_prefs_load, (const char* key), {
  var text = null;
  try {
    text = window.localStorage.getItem(UTF8ToString(key));
  } catch (e) {
  }
  if (text == null) return 0;
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
EM_JS(int, sm_prefs_store, (const char* key, const char* text), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});
// How many times another tab has changed the store since this page started.
EM_JS(int, sm_prefs_changes, (const char* key), {
  if (Module.smPrefsChanges == undefined) {
    Module.smPrefsChanges = 0;
    var name = UTF8ToString(key);
    window.addEventListener(
        "storage", function(e) {
          if (e.key == name || e.key == null) Module.smPrefsChanges++;
        });
  }
  return Module.smPrefsChanges;
});
// clang-format on

namespace engine {

namespace {
constexpr const char* kKey = "shadow-match.prefs";
constexpr const char* kDamagedKey = "shadow-match.prefs.damaged";

std::recursive_mutex g_mutex;
bool g_open = false;
std::string g_oldFile;  // an older build's prefs.json, taken over at the first write
detail::PrefsDoc g_prefs;
// What is set but not written yet (nullopt: deleted); laid over what the store holds.
std::map<std::string, std::optional<detail::PrefEntry>, std::less<>> g_unsaved;
bool g_cleared = false;
bool g_cannotSave = false;
int g_seenChanges = 0;
int g_atomic = 0;  // inside Atomically: writes wait for its end

std::optional<std::string> Load(const char* key) {
  char* text = sm_prefs_load(key);
  if (!text) return std::nullopt;
  std::string out(text);
  std::free(text);
  return out;
}

// The store as it stands now, with what is not written yet laid over it.
void Reload() {
  g_seenChanges = sm_prefs_changes(kKey);
  std::optional<std::string> text = Load(kKey);
  std::optional<detail::PrefsDoc> doc;
  if (text) doc = detail::ReadPrefsDoc(*text);
  if (text && !doc) {
    // Damaged: kept aside, as the desktop keeps its damaged file, and a fresh store started.
    sm_prefs_store(kDamagedKey, text->c_str());
    Debug::LogError(std::string("Prefs: the page's store was damaged; kept it as ") + kDamagedKey +
                    " and started a fresh store");
    sm_prefs_store(kKey, "{}");
  }
  if (!text && !g_oldFile.empty()) {
    // An older build's file: its settings, once.
    std::ifstream in(g_oldFile);
    std::stringstream old;
    old << in.rdbuf();
    doc = detail::ReadPrefsDoc(old.str());
    if (!doc) Debug::LogError("Prefs: " + g_oldFile + " is damaged; starting afresh");
  }
  g_prefs = doc ? std::move(*doc) : detail::PrefsDoc{};
  if (g_cleared) g_prefs.clear();
  for (auto& [k, e] : g_unsaved) {
    if (e)
      g_prefs[k] = *e;
    else
      g_prefs.erase(k);
  }
}

void ReloadIfChanged() {
  if (g_open && sm_prefs_changes(kKey) != g_seenChanges) Reload();
}

// Read, change, write back, in one step: what other tabs wrote meanwhile stays.
void Flush() {
  Reload();
  if (!sm_prefs_store(kKey, detail::WritePrefsDoc(g_prefs).c_str())) {
    if (!g_cannotSave) Debug::LogError("Prefs: the page's store cannot be written (its quota?)");
    g_cannotSave = true;
    return;
  }
  if (!g_oldFile.empty()) {
    std::error_code ec;
    std::filesystem::remove(g_oldFile, ec);
    g_oldFile.clear();
  }
  g_cannotSave = false;
  g_unsaved.clear();
  g_cleared = false;
  // The data dir's other files (the promotion cache, the log) go to IndexedDB with each
  // change of the settings, as they always have.
  web::PersistDataDir();
}

std::optional<std::string> Read(std::string_view key) {
  ReloadIfChanged();
  auto it = g_prefs.find(key);
  if (it == g_prefs.end()) return std::nullopt;
  return it->second.value;
}

void Write(std::string_view key, const char* kind, std::string_view value) {
  std::lock_guard lock(g_mutex);
  if (!g_open) return;
  g_unsaved[std::string(key)] = detail::PrefEntry{kind, std::string(value)};
  if (g_atomic) {
    g_prefs[std::string(key)] = {kind, std::string(value)};
    return;
  }
  Flush();
}
}  // namespace

namespace detail {
void OpenPrefs(const std::string& path, bool /*holdFresh*/) {
  std::lock_guard lock(g_mutex);
  g_open = true;
  g_unsaved.clear();
  g_cleared = false;
  g_cannotSave = false;
  std::error_code ec;
  const auto old = std::filesystem::path(path).replace_filename("prefs.json");
  g_oldFile = std::filesystem::exists(old, ec) ? old.string() : "";
  Reload();
}
void SettlePrefs() {}  // each write is done as it comes
void ClosePrefs() {
  std::lock_guard lock(g_mutex);
  g_open = false;
  g_prefs.clear();
  g_unsaved.clear();
}
}  // namespace detail

namespace detail {
std::optional<std::string> ReadPref(std::string_view key) {
  std::lock_guard lock(g_mutex);
  return Read(key);
}
void WritePref(std::string_view key, const char* kind, std::string_view value) {
  Write(key, kind, value);
}
}  // namespace detail

void PlayerPrefs::DeleteKey(std::string_view key) {
  std::lock_guard lock(g_mutex);
  if (!g_open) return;
  g_unsaved[std::string(key)] = std::nullopt;
  Flush();
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lock(g_mutex);
  if (!g_open) return;
  g_unsaved.clear();
  g_cleared = true;
  Flush();
}

void PlayerPrefs::Atomically(const std::function<void()>& change) {
  std::lock_guard lock(g_mutex);
  // A tab's script runs alone: read afresh, changed, written back before another tab runs.
  if (!g_atomic && g_open) Reload();
  ++g_atomic;
  change();
  --g_atomic;
  if (!g_atomic && g_open && (!g_unsaved.empty() || g_cleared)) Flush();
}

void PlayerPrefs::Unhurried(const std::function<void()>& change) {
  change();  // a page's storage has no disk to wait for
}

bool PlayerPrefs::CanSave() {
  std::lock_guard lock(g_mutex);
  return !g_cannotSave;
}

}  // namespace engine
