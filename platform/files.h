// Files that must survive a power cut: written beside their place, synced, renamed into place,
// and the folder synced, so a crash or a cut leaves the old file or the new one, never half of
// one and never an empty one.
//
//   std::string why;
//   if (!Files::WriteWhole(dir + "/mg_topBanner", bytes.data(), bytes.size(), &why))
//     Debug::LogError("Cannot keep the banner: " + why);
#pragma once
#include <cstddef>
#include <string>

namespace engine {

class Files {
 public:
  /// Replaces `path` with these bytes. The bytes go to `temp` first (default: path + ".part"),
  /// which is removed again when anything fails; false then, with the reason in `why`.
  static bool WriteWhole(const std::string& path, const void* data, std::size_t size,
                         std::string* why = nullptr, const std::string& temp = "");
  /// Puts the folder's entry for `path` (a file just made or renamed) on disk.
  static void SyncFolderOf(const std::string& path);
};

}  // namespace engine
