// Files that must survive a power cut (the promotion cache, screenshots): each is on disk before
// it takes its name, and the name on disk after. The system's fsync and rename are watched here
// for the game's own calls (the test program's definitions take them and pass them on).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/headless/harness.h"
#include "promo/MoreGameSave.h"

namespace {
std::mutex g_mutex;
bool g_watching = false;
std::vector<std::string> g_calls;

std::string FdPath(int fd) {
  char buf[4096];
  ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : "?";
}
void Note(const std::string& call) {
  // The preference store syncs its own journal (SQLite's calls reach these too).
  if (call.find("prefs.sqlite") != std::string::npos) return;
  std::lock_guard lock(g_mutex);
  if (g_watching) g_calls.push_back(call);
}
}  // namespace

extern "C" int fsync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  Note("fsync " + FdPath(fd));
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
