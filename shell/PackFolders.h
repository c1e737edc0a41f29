// Where a picture pack's files are: its pictures in "<items root>/Items<Pack>", its backgrounds
// in "<backgrounds root>/Background<Pack>". The roots are the global controller's (these by
// default); the page's build spells the same folders in tools/web/pack-files.py.
#pragma once
#include <string>

namespace PackFolders {

inline constexpr const char* kItemsRoot = "Textures/Items";
inline constexpr const char* kBackgroundsRoot = "Textures/Backgrounds";

/// The folder of the pack's pictures.
inline std::string Items(const std::string& pack, const std::string& root = kItemsRoot) {
  return root + "/Items" + pack;
}
/// The folder of the pack's backgrounds.
inline std::string Backgrounds(const std::string& pack,
                               const std::string& root = kBackgroundsRoot) {
  return root + "/Background" + pack;
}

}  // namespace PackFolders
