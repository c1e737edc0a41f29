// The promotion cache: the three slots (more games, house banner, house interstitial), each a
// picture file in the data dir plus its link in the preference of the same name, so the last
// feed's promotions show at the next start before, or without, any network.
//
//   MoreGameSave::SaveBanner(MoreGameSave::keyBanner, bytes, "https://example.org/zoo");
//   StartCoroutine(MoreGameSave::GetBannerAsync(MoreGameSave::keyBanner,
//                                               [](PictureRef picture, std::string url) {}));
//   auto query = MoreGameSave::SavedUrls();    // "smallBanner=…&Interstitial=…&image=…"
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/routine.h"
#include "promo/MoreGamesQueue.h"

namespace MoreGames {

class MoreGameSave {
 public:
  static constexpr const char* keyBanner = "mg_topBanner";
  static constexpr const char* keyInterstitial = "mg_interstitial";
  static constexpr const char* keyMoreGame = "mg_moreGame";

  using BannerCallback = std::function<void(engine::PictureRef, std::string)>;
  using BannersCallback = std::function<void(std::vector<engine::PictureRef>,
                                             std::vector<MoreGamesQueue::SaveData::Data>)>;

  /// The cached links as query text for the feed request.
  static std::string SavedUrls();
  /// Caches one slot: the link goes first, the picture is replaced whole, then the link is
  /// stored; a failure is logged and leaves the slot reported as not cached.
  static void SaveBanner(const std::string& key, const std::vector<std::uint8_t>& bytes,
                         const std::string& url);
  /// Reads one slot in the background; the callback gets the picture (none if missing,
  /// unreadable or 8 × 8) and the stored link.
  static engine::Routine GetBannerAsync(std::string key, BannerCallback callback);
  /// The same, at once on the calling thread (and without the 8 × 8 rule).
  static engine::PictureRef GetBanner(const std::string& key, std::string& url);
  static void Clear(const std::string& key);
  static bool IsExist(const std::string& key);

  static MoreGamesQueue& MoregameImgQueue();
  static void SaveMoreGameImg(const std::vector<std::uint8_t>& bytes, const std::string& nameApp,
                              const std::string& url);
  static engine::Routine GetMoreBannersAsync(bool getFirstOnly, BannersCallback callback);

  /// The picture list's file name for a link ("mg_moreGame_" and a 32-bit hash in decimal).
  static std::string MoreGameImgName(const std::string& url);
  /// Drops the picture list held in memory (a new engine starts as a new run would).
  static void Reset() { _MoreGameImgQueue.reset(); }

 private:
  static inline std::unique_ptr<MoreGamesQueue> _MoreGameImgQueue;
};

}  // namespace MoreGames
