// A folder of a test's own under the system's temporary folder: a fresh, unique one (another
// checkout's tests may run at the same time), removed with all it holds when the test is done.
//
//   ScratchDir dir;                          // /tmp/shadow-match-Ab12Cd
//   Harness game({.dataDir = dir.path});
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

struct ScratchDir {
  std::string path;  // "" if the folder could not be made

  explicit ScratchDir(const std::string& name = "shadow-match") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    path = mkdtemp(tmpl.data()) ? tmpl : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::filesystem::path operator/(const std::string& name) const {
    return std::filesystem::path(path) / name;
  }
};
