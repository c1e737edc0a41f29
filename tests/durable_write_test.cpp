// Files that must survive a power cut (the promotion cache, screenshots): each is on disk before
// it takes its name, and the name on disk after. The system's fsync and rename are watched here
// for the game's own calls (the test program's definitions take them and pass them on).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/core/detail.h"
#include "platform/files.h"
#include "platform/headless/harness.h"
#include "platform/prefs.h"
#include "play/SeenPictures.h"
#include "promo/MoreGameSave.h"
#include "shell/PlayTimeKeeper.h"
#include "shell/PlayedBoards.h"
#include "tests/scratch_dir.h"

namespace {
std::mutex g_mutex;
bool g_watching = false;
std::vector<std::string> g_calls;

std::string FdPath(int fd) {
  char buf[4096];
  ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "?";
}
int g_storeSyncs = 0;  // the preference store's own, counted apart
void Note(const std::string& call) {
  // The preference store syncs its own journal (SQLite's calls reach these too).
  if (call.find("prefs.sqlite") != std::string::npos) {
    std::lock_guard lock(g_mutex);
    ++g_storeSyncs;
    return;
  }
  std::lock_guard lock(g_mutex);
  if (g_watching) g_calls.push_back(call);
}
}  // namespace

extern "C" int fsync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  Note("fsync " + FdPath(fd));
  return real(fd);
}
extern "C" int fdatasync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
  Note("fdatasync " + FdPath(fd));
  return real(fd);
}
extern "C" int rename(const char* from, const char* to) {
  static auto real =
      reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  Note(std::string("rename ") + from + " " + to);
  return real(from, to);
}

namespace {
std::vector<std::string> Watch(const std::function<void()>& write) {
  {
    std::lock_guard lock(g_mutex);
    g_calls.clear();
    g_watching = true;
  }
  write();
  std::lock_guard lock(g_mutex);
  g_watching = false;
  return g_calls;
}
}  // namespace

TEST(DurableWrites, TheFileIsSyncedBeforeItsRenameAndTheFolderAfter) {
  engine::Harness game;
  const std::string dir = std::filesystem::canonical(game.dataDir()).string();
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  // The promotion cache's pictures, as the feed's are kept.
  auto calls = Watch(
      [&] { MoreGames::MoreGameSave::SaveBanner("mg_topBanner", bytes, "https://example.org/a"); });
  const std::string file = dir + "/mg_topBanner";
  EXPECT_EQ(calls, (std::vector<std::string>{"fsync " + file + ".part",
                                             "rename " + file + ".part " + file, "fsync " + dir}));
  // The facility itself, for any caller, with a temporary name of its own.
  calls = Watch([&] {
    EXPECT_TRUE(engine::Files::WriteWhole(dir + "/x.png", bytes.data(), bytes.size(), nullptr,
                                          dir + "/.x.png.part"));
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"fsync " + dir + "/.x.png.part",
                                             "rename " + dir + "/.x.png.part " + dir + "/x.png",
                                             "fsync " + dir}));
  // A write that cannot happen leaves no temporary file behind and says why.
  std::string why;
  EXPECT_FALSE(engine::Files::WriteWhole(dir + "/missing/x", bytes.data(), bytes.size(), &why));
  EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
}

namespace {
int StoreSyncs() {
  std::lock_guard lock(g_mutex);
  return g_storeSyncs;
}
// The store as another program would read it: only what is committed.
std::string StoredValue(const std::string& dir, const std::string& key) {
  sqlite3* db = nullptr;
  std::string value = "(none)";
  if (sqlite3_open_v2((dir + "/prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}
}  // namespace

// A first start stores a dozen first-run values before its window shows; each synced on its
// own, they kept the first frame waiting for the disk.
TEST(DurableWrites, AFirstStartSyncsItsNewStoreOnceTheFirstFrameIsOut) {
  ScratchDir scratch;
  const std::string& dir = scratch.path;
  ASSERT_FALSE(dir.empty());
  engine::HarnessOptions o;
  o.dataDir = dir;
  {
    const int before = StoreSyncs();
    engine::Harness game(o);
    EXPECT_EQ(StoreSyncs(), before) << "the fresh store was synced before the first frame";
    game.start([] { RegisterGame(); });  // the loader's first frame
    EXPECT_LE(StoreSyncs() - before, 2) << "the first frame's values were synced one by one";
    EXPECT_GE(StoreSyncs() - before, 1) << "the first frame's values are not on disk";
    EXPECT_EQ(StoredValue(dir, "soundMode"), "1");
    EXPECT_NE(StoredValue(dir, "firstRunData"), "(none)");
    // From then on, a write is on disk when it returns.
    const int settled = StoreSyncs();
    engine::PlayerPrefs::SetInt("IndexScreenshot", 7);
    EXPECT_GT(StoreSyncs(), settled);
    EXPECT_EQ(StoredValue(dir, "IndexScreenshot"), "7");
  }
  {
    // A second start writes to a store that exists: every write is synced as it comes.
    engine::Harness game(o);
    const int before = StoreSyncs();
    engine::PlayerPrefs::SetInt("IndexScreenshot", 8);
    EXPECT_GT(StoreSyncs(), before);
    EXPECT_EQ(StoredValue(dir, "IndexScreenshot"), "8");
  }
  std::filesystem::remove_all(dir);
}

// What the child's play leaves behind (a board finished, the pictures it showed) comes once a
// board: each on disk at once, a run of quick boards waited for the disk more than it played.
// They share a sync; a setting a grown-up changes is still on disk when the call returns.
TEST(DurableWrites, BoardsPlayedInARowShareASyncAndASettingIsSyncedAtOnce) {
  ScratchDir scratch;
  const std::string& dir = scratch.path;
  ASSERT_FALSE(dir.empty());
  engine::HarnessOptions o;
  o.dataDir = dir;
  {
    engine::Harness first(o);
    first.start([] { RegisterGame(); });
  }  // the store exists: its writes are synced as they come
  struct Case {
    const char* what;
    std::function<void(int)> write;  // the n-th board
    std::string key, lastBoard;      // what another program reads of the tenth board
  };
  const std::vector<Case> cases = {
      {"the boards played", [](int) { PlayedBoards::Record("Animals"); }, PlayedBoards::kKey,
       std::to_string(PlayTimeKeeper::Today()) + ":Animals=10"},
      {"the pictures seen",
       [](int n) { SeenPictures::Record("Animals", {"Picture" + std::to_string(n)}); },
       "SeenPicturesAnimals", "Picture9=0"},
  };
  engine::Harness game(o);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PlayerPrefs::SetInt("IndexScreenshot", 1);  // a sync just now
    const int before = StoreSyncs();
    for (int n = 0; n < 10; ++n) c.write(n);
    EXPECT_LE(StoreSyncs() - before, 1) << "ten boards in a row waited for the disk each";
    const std::string stored = StoredValue(dir, c.key);
    EXPECT_NE(stored.find(c.lastBoard), std::string::npos)
        << "the tenth board is not in the store: " << stored;
    const int unhurried = StoreSyncs();
    engine::PlayerPrefs::SetInt("IndexScreenshot", 2);
    EXPECT_GT(StoreSyncs(), unhurried) << "a setting after the boards was not synced";
  }
}

// A record that did not wait for the disk is in the store all the same: the game ending
// without a word (killed, crashed) loses none of it, and the store reads as sound.
TEST(DurableWrites, AGameThatDiesAfterItsBoardsKeepsTheirRecord) {
  ScratchDir scratch;
  const std::string& dir = scratch.path;
  ASSERT_FALSE(dir.empty());
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "cannot fork";
  if (child == 0) {
    engine::detail::OpenPrefs(dir + "/prefs.sqlite");
    engine::PlayerPrefs::SetInt("soundMode", 1);
    for (int n = 0; n < 5; ++n)
      engine::PlayerPrefs::Unhurried([n] { engine::PlayerPrefs::SetInt("BoardsToday", n + 1); });
    _exit(0);  // no close, no checkpoint: as a crash leaves it
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writing game failed";
  EXPECT_EQ(StoredValue(dir, "BoardsToday"), "5");
  EXPECT_EQ(StoredValue(dir, "soundMode"), "1");
}
