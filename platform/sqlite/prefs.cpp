// The preference store on SQLite: one table of (key, kind, value); every write is its own
// transaction with synchronous=FULL, so it is on disk when the call returns (an unhurried one,
// at most every few seconds, is synchronous=NORMAL: written, not waited for). A store made on a
// first start holds its first writes in one transaction until the first frame is out (see
// SettlePrefs): ended before that, the game has shown nothing, and the next start is a first
// start again.
//
// The store opens at its first use (on a start, in the first frame, after the window). One
// found damaged then (a truncated or overwritten file) is moved aside, kept under a name with
// the time, and a fresh one takes its place; otherwise nothing could ever be saved again. A
// data folder the game may not write to is said once; the game plays on with the settings it
// could read.
#include "platform/prefs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/detail.h"
#include "platform/files.h"
#include "platform/log.h"

namespace engine {

namespace {
std::recursive_mutex g_mutex;  // Atomically holds it around its reads and writes
sqlite3* g_db = nullptr;
std::string g_path;
bool g_readOnly = false;  // said once when opened; writes then fail quietly
bool g_holding = false;   // a fresh store's first writes, in one open transaction
// g_path named but not opened yet: it opens at its first use, so that a start's window need
// not wait for it (checked, its journal and table set up: about a millisecond).
bool g_pending = false;
bool g_pendingHold = false;
// What is set but not written yet, newest value by key (nullopt: deleted); `g_cleared` when
// everything was deleted since the last write that succeeded.
struct Entry {
  std::string kind, value;
};
std::map<std::string, std::optional<Entry>, std::less<>> g_unsaved;
bool g_cleared = false;
bool g_cannotSave = false;  // the last write failed (said once until one succeeds)
int g_atomic = 0;           // inside Atomically: writes wait for its end
// Inside Unhurried: commits do not wait for the disk while the log was synced less than
// kSyncEvery ago. SQLite's log then stays whole through any crash; the next synced commit (or
// the checkpoint at close) syncs everything written before it.
int g_unhurried = 0;
std::chrono::steady_clock::time_point g_lastSync{};

// The commit of the step about to begin, outside any transaction: synced, or (unhurried, the log
// synced a moment ago) left to the system's own writing.
class CommitMode {
 public:
  CommitMode() {
    using namespace std::chrono;
    active_ = g_db && sqlite3_get_autocommit(g_db) && !g_holding && !g_readOnly;
    lazy_ = active_ && g_unhurried > 0 &&
            steady_clock::now() - g_lastSync < duration<double>(PlayerPrefs::kSyncEvery);
    if (lazy_) sqlite3_exec(g_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  }
  ~CommitMode() {
    if (lazy_)
      sqlite3_exec(g_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    else if (active_)
      g_lastSync = std::chrono::steady_clock::now();
  }
  CommitMode(const CommitMode&) = delete;
  CommitMode& operator=(const CommitMode&) = delete;

 private:
  bool active_ = false, lazy_ = false;
};

sqlite3* Db();

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(const char* sql) {
    if (Db() && sqlite3_prepare_v2(g_db, sql, -1, &s, nullptr) != SQLITE_OK) {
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
    return sqlite3_step(s) == SQLITE_DONE;  // Flush says why, once
  }
};

std::optional<std::string> Read(std::string_view key) {
  if (auto it = g_unsaved.find(key); it != g_unsaved.end())
    return it->second ? std::optional(it->second->value) : std::nullopt;
  if (g_cleared) return std::nullopt;
  Stmt st("SELECT value FROM prefs WHERE key = ?1");
  st.Bind(1, key);
  if (!st.Step()) return std::nullopt;
  auto* t = sqlite3_column_text(st.s, 0);
  return std::string(t ? reinterpret_cast<const char*>(t) : "");
}

bool Exec(const char* sql) {
  return sqlite3_exec(g_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Everything not written yet, in one step (inside a first start's held transaction too).
void Flush() {
  if (g_unsaved.empty() && !g_cleared) return;
  (void)Db();
  CommitMode mode;  // inside Atomically's transaction, its own commit decides
  std::string why;
  bool ok = Db() && !g_readOnly && Exec("SAVEPOINT w");
  if (!ok) why = g_db ? sqlite3_errmsg(g_db) : "the store could not be opened";
  if (ok) {
    if (g_cleared) ok = Stmt("DELETE FROM prefs").Run();
    for (auto it = g_unsaved.begin(); ok && it != g_unsaved.end(); ++it) {
      if (it->second) {
        Stmt st(
            "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        ok = st.Bind(1, it->first).Bind(2, it->second->kind).Bind(3, it->second->value).Run();
      } else {
        ok = Stmt("DELETE FROM prefs WHERE key = ?1").Bind(1, it->first).Run();
      }
    }
    ok = ok && Exec("RELEASE w");  // the commit, outside a held first start
    if (!ok) {
      why = sqlite3_errmsg(g_db);
      Exec("ROLLBACK TO w");
      Exec("RELEASE w");
    }
  }
  if (!ok) {
    if (!g_cannotSave && !g_readOnly)
      Debug::LogError("Prefs: cannot write " + g_path + ": " + why +
                      "; the settings hold until the game is closed and are written when they can");
    g_cannotSave = true;
    return;
  }
  if (g_cannotSave) Debug::Log("Prefs: " + g_path + " is written again");
  g_cannotSave = false;
  g_unsaved.clear();
  g_cleared = false;
}

void Write(std::string_view key, const char* kind, std::string_view value) {
  std::lock_guard lock(g_mutex);
  g_unsaved[std::string(key)] = Entry{kind, std::string(value)};
  if (!g_atomic) Flush();
}

sqlite3* OpenFile(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  return db;
}

// "" when the store reads as sound; otherwise what is wrong with it. Only damage counts: a store
// another copy of the game holds locked is not damaged.
std::string Damage(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  std::string wrong;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!t || std::string_view(t) != "ok") wrong = t ? t : "unreadable";
    // quick_check may list many problems, a line each: one log line keeps the first few.
    std::replace(wrong.begin(), wrong.end(), '\n', ' ');
    if (wrong.size() > 200) wrong.resize(200);
  } else if ((rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB) {
    wrong = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  return wrong;
}

// The damaged file (and its journal) renamed "prefs.sqlite.damaged-20250131-142501"; "" if it
// cannot be moved.
std::string MoveAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string aside = path + ".damaged-" + stamp;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n)
    aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) return "";
  for (const char* journal : {"-wal", "-shm", "-journal"})
    if (fs::exists(path + journal, ec)) fs::rename(path + journal, aside + journal, ec);
  return aside;
}

// With `held`, a fresh store is made without a sync (some seven of them for the file, its
// journal mode and its table), its writes held in a transaction until Settle makes it all
// durable at once.
bool Prepare(sqlite3* db, bool held = false) {
  const std::string sql =
      std::string(held ? "PRAGMA synchronous=OFF;" : "PRAGMA synchronous=FULL;") +
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT, value TEXT);" +
      (held ? "BEGIN IMMEDIATE;" : "");
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void Settle() {
  if (!g_holding || !g_db) return;
  g_holding = false;
  // The checkpoint syncs the log, copies it into the file and syncs that; the folder keeps the
  // new files' names.
  if (sqlite3_exec(g_db, "COMMIT; PRAGMA synchronous=FULL; PRAGMA wal_checkpoint(FULL);", nullptr,
                   nullptr, nullptr) != SQLITE_OK) {
    Debug::LogError("Prefs: cannot write " + g_path + ": " + sqlite3_errmsg(g_db));
    return;
  }
  Files::SyncFolderOf(g_path);
}

void Close() {
  Settle();
  Flush();  // a last try for what could not be written
  if (g_db) sqlite3_close(g_db);
  g_db = nullptr;
  g_readOnly = false;
  g_pending = false;
  g_unsaved.clear();
  g_cleared = false;
  g_cannotSave = false;
  g_lastSync = {};  // another store's first unhurried write is synced
}

// Whether the table reads: on a full disk a log-mode store fails every read, its shared index
// having no room.
bool Readable(sqlite3* db) {
  return sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Uri(const std::string& path) {
  std::string uri = "file:";  // a path's '?', '#' and '%' mean something in a URI
  for (char c : path)
    uri += c == '?' ? "%3f" : c == '#' ? "%23" : c == '%' ? "%25" : std::string(1, c);
  return uri;
}

// The store opened again for a disk with no room: the log's index in this process's memory
// (exclusive locking: another copy of the game waits meanwhile), else the file as it stands,
// read-only.
void OpenWithoutRoom(const std::string& path) {
  sqlite3_close(g_db);
  g_db = OpenFile(path, SQLITE_OPEN_READWRITE);
  if (g_db && Exec("PRAGMA locking_mode=EXCLUSIVE") && Readable(g_db)) {
    Debug::LogError("Prefs: " + path +
                    " has no room to grow (a full disk?): the stored settings are used, changes "
                    "are kept until they can be written");
    return;
  }
  sqlite3_close(g_db);
  g_db = OpenFile(Uri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  g_readOnly = true;
  g_cannotSave = true;
  Debug::LogError("Prefs: " + path + " cannot be written (a full disk?): " +
                  (g_db && Readable(g_db)
                       ? "the stored settings are used; changes hold only until the game is closed"
                       : "settings hold only until the game is closed"));
}

void OpenNow(bool holdFresh) {
  namespace fs = std::filesystem;
  const std::string& path = g_path;
  std::error_code ec;
  const std::string dir = fs::path(path).parent_path().string();
  const bool exists = fs::exists(path, ec);
  if (access(dir.empty() ? "." : dir.c_str(), W_OK) != 0 ||
      (exists && access(path.c_str(), W_OK) != 0)) {
    // Nothing may be written here, not even the journal a read would make: the file is read
    // as it stands.
    g_readOnly = true;
    g_cannotSave = true;
    if (exists) g_db = OpenFile(Uri(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    // The file named when it is the one that is read-only, its folder otherwise.
    const bool folderWritable = access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
    Debug::LogError(
        "Prefs: " + (folderWritable ? path : dir) + " is read-only: " +
        (g_db ? "the settings in " + path + " are used; changes hold only until the game is closed"
              : "settings hold only until the game is closed"));
    return;
  }
  g_db = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!g_db) {
    Debug::LogError("Prefs: cannot open " + path);
    return;
  }
  if (std::string wrong = Damage(g_db); !wrong.empty()) {
    sqlite3_close(g_db);
    g_db = nullptr;
    std::string aside = MoveAside(path);
    if (aside.empty()) {
      Debug::LogError("Prefs: " + path + " is damaged (" + wrong + ") and cannot be moved aside");
      return;
    }
    g_db = OpenFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!g_db || !Prepare(g_db)) Debug::LogError("Prefs: cannot start a fresh store at " + path);
    Debug::LogError("Prefs: " + path + " was damaged (" + wrong + "); kept it as " + aside +
                    " and started a fresh store");
    return;
  }
  if (!exists && holdFresh && Prepare(g_db, /*held=*/true)) {
    g_holding = true;
    return;
  }
  if (Prepare(g_db) && Readable(g_db)) return;
  if (exists) return OpenWithoutRoom(path);
  Debug::LogError("Prefs: cannot set up " + path + ": " + sqlite3_errmsg(g_db));
}

sqlite3* Db() {
  if (g_pending) {
    g_pending = false;
    OpenNow(g_pendingHold);
  }
  return g_db;
}
}  // namespace

namespace detail {
void OpenPrefs(const std::string& path, bool holdFresh) {
  std::lock_guard lock(g_mutex);
  Close();
  g_path = path;
  g_pending = true;
  g_pendingHold = holdFresh;
}
void SettlePrefs() {
  std::lock_guard lock(g_mutex);
  g_pendingHold = false;  // the first frame is out: a store made from now on is never held
  Settle();
}
void ClosePrefs() {
  std::lock_guard lock(g_mutex);
  Close();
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
  g_unsaved[std::string(key)] = std::nullopt;
  Flush();
}

void PlayerPrefs::DeleteAll() {
  std::lock_guard lock(g_mutex);
  g_unsaved.clear();
  g_cleared = true;
  Flush();
}

void PlayerPrefs::Atomically(const std::function<void()>& change) {
  std::lock_guard lock(g_mutex);
  // The write lock first, so what `change` reads is what no other copy can change before its
  // writes are in. (A first start's held writes are one open transaction already.)
  std::optional<CommitMode> mode;
  if (!g_atomic && Db()) mode.emplace();
  const bool began = !g_atomic && Db() && !g_readOnly && !g_holding && Exec("BEGIN IMMEDIATE");
  ++g_atomic;
  change();
  --g_atomic;
  if (g_atomic) return;
  auto unsaved = g_unsaved;
  const bool cleared = g_cleared;
  Flush();
  if (began && !Exec("COMMIT")) {
    Exec("ROLLBACK");
    g_unsaved = std::move(unsaved);
    g_cleared = cleared;
    g_cannotSave = true;
  }
}

void PlayerPrefs::Unhurried(const std::function<void()>& change) {
  std::lock_guard lock(g_mutex);
  ++g_unhurried;
  change();
  --g_unhurried;
}

bool PlayerPrefs::CanSave() {
  std::lock_guard lock(g_mutex);
  (void)Db();  // a store not opened yet has not failed
  return !g_cannotSave;
}

}  // namespace engine
