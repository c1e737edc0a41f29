// The preference store on SQLite: one table of (key, kind, value); every write is its own
// transaction with synchronous=FULL, so it is on disk when the call returns.
#include <sqlite3.h>

#include <mutex>
#include <optional>
#include <string>

#include "platform/detail.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace engine {

namespace {
std::mutex g_mutex;
sqlite3* g_db = nullptr;

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(const char* sql) {
    if (g_db && sqlite3_prepare_v2(g_db, sql, -1, &s, nullptr) != SQLITE_OK) {
      Debug::LogError(std::string("Prefs: ") + sqlite3_errmsg(g_db));
      s = nullptr;
    }
  }
  ~Stmt() { sqlite3_finalize(s); }
  Stmt& Bind(int i, std::string_view v) {
    if (s) sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  bool Step() { return s && sqlite3_step(s) == SQLITE_ROW; }
  bool Run() {
    if (!s) return false;
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) Debug::LogError(std::string("Prefs: ") + sqlite3_errmsg(g_db));
    return rc == SQLITE_DONE;
  }
};

std::optional<std::string> Read(std::string_view key) {
  Stmt st("SELECT value FROM prefs WHERE key = ?1");
  st.Bind(1, key);
  if (!st.Step()) return std::nullopt;
  auto* t = sqlite3_column_text(st.s, 0);
  return std::string(t ? reinterpret_cast<const char*>(t) : "");
}

void Write(std::string_view key, const char* kind, std::string_view value) {
  std::lock_guard lock(g_mutex);
  Stmt st(
      "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
  st.Bind(1, key).Bind(2, kind).Bind(3, value).Run();
}
}  // namespace

namespace detail {
void OpenPrefs(const std::string& path) {
  std::lock_guard lock(g_mutex);
  if (g_db) sqlite3_close(g_db);
  g_db = nullptr;
  if (sqlite3_open(path.c_str(), &g_db) != SQLITE_OK) {
    Debug::LogError("Prefs: cannot open " + path);
    sqlite3_close(g_db);
    g_db = nullptr;
    return;
  }
  sqlite3_busy_timeout(g_db, 2000);
  sqlite3_exec(g_db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
               "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT, value TEXT);",
               nullptr, nullptr, nullptr);
}
void ClosePrefs() {
  std::lock_guard lock(g_mutex);
  if (g_db) sqlite3_close(g_db);
  g_db = nullptr;
}
}  // namespace detail

bool PlayerPrefs::HasKey(std::string_view key) {
  std::lock_guard lock(g_mutex);
  return Read(key).has_value();
}

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
  std::lock_guard lock(g_mutex);
  auto v = Read(key);
  if (!v) return fallback;
  try {
    return std::stoi(*v);
  } catch (...) {
    return fallback;
  }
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
  Stmt st("DELETE FROM prefs WHERE key = ?1");
  st.Bind(1, key).Run();
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lock(g_mutex);
  Stmt("DELETE FROM prefs").Run();
}

}  // namespace engine
