// The game's assets as links in a temporary folder, where a test may replace or remove files
// without touching the shipped ones.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

class LinkedAssets {
 public:
  LinkedAssets() {
    namespace fs = std::filesystem;
    std::string t = (fs::temp_directory_path() / "sm-assets-XXXXXX").string();
    root_ = mkdtemp(t.data());
    const fs::path src = SM_SOURCE_ASSETS;
    for (auto& e : fs::recursive_directory_iterator(src)) {
      fs::path to = root_ / fs::relative(e.path(), src);
      if (e.is_directory())
        fs::create_directory(to);
      else
        fs::create_symlink(e.path(), to);
    }
  }
  ~LinkedAssets() { std::filesystem::remove_all(root_); }
  LinkedAssets(const LinkedAssets&) = delete;
  LinkedAssets& operator=(const LinkedAssets&) = delete;

  /// `file` (relative to the assets) with these bytes instead of the shipped ones.
  void Write(const std::string& file, const std::string& bytes) {
    std::filesystem::remove(root_ / file);
    std::ofstream(root_ / file, std::ios::binary) << bytes;
  }
  /// `file` or folder left out.
  void Remove(const std::string& file) { std::filesystem::remove_all(root_ / file); }
  std::string root() const { return root_.string(); }

 protected:
  std::filesystem::path root_;
};
