// A test that needs a small disk of its own: the test runs itself again inside a user and mount
// namespace (unshare -rm) with a tmpfs of `megabytes` mounted at a fresh folder, whose path the
// run inside finds in SmallDisk(). Outside, it waits for that run and fails with its output.
//
//   TEST(Store, OnAFullDisk...) {
//     if (RunOnSmallDisk("Store.OnAFullDisk...", 4)) return;  // the outer run ends here
//     const std::string dir = SmallDisk();                      // the tmpfs, inside
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline std::string SmallDisk() {
  const char* dir = std::getenv("SM_SMALL_DISK");
  return dir ? dir : "";
}

/// True outside (the run inside has been waited for and checked), false inside.
inline bool RunOnSmallDisk(const std::string& test, int megabytes) {
  namespace fs = std::filesystem;
  if (!SmallDisk().empty()) return false;
  fs::path dir = fs::temp_directory_path() / ("sm-small-disk-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path log = dir.string() + ".log";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("SM_SMALL_DISK", dir.c_str(), 1);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string size = "size=" + std::to_string(megabytes) + "m";
    execlp("unshare", "unshare", "-rm", "sh", "-c",
           "mount -t tmpfs -o \"$0\" tmpfs \"$1\" && exec \"$2\" --gtest_filter=\"$3\"",
           size.c_str(), dir.c_str(), self.c_str(), test.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(log);
  std::string said((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "run on a tmpfs of its own (unshare -rm: user namespaces must be allowed):\n"
      << said.substr(said.size() > 6000 ? said.size() - 6000 : 0);
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::remove(log, ec);
  return true;
}
