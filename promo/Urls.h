// A small table of links with one value per store build (Android, Huawei, iOS).
//
//   Urls urls;
//   urls.All({Urls::URl(Urls::keys::Game, "https://example.org/zoo")});
//   auto link = urls.Get(Urls::keys::Game);     // nothing when no entry has the key
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace MoreGames {

class Urls {
 public:
  enum class keys { Game = 0 };
  struct URl {
    keys key = keys::Game;
    std::string AndrVal, HuaweiVal, IOSVal;
    URl() = default;
    URl(keys k, const std::string& value)
        : key(k), AndrVal(value), HuaweiVal(value), IOSVal(value) {}
  };

  /// The Android value of the first entry with that key.
  std::optional<std::string> Get(keys key) const;
  const std::vector<URl>& All() const { return _urls; }
  void All(std::vector<URl> urls) { _urls = std::move(urls); }
  /// Replaces the first entry with the record's key; nothing when there is none.
  void Set(const URl& rec);

 private:
  std::vector<URl> _urls;
};

}  // namespace MoreGames
