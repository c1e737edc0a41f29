// The promotion feed's answer (an XML property list with Base64 pictures), read as the game
// reads it, then applied the way the feed controller applies it: the pacing worked out, each
// picture with its link cached and read back, the network order stored and read back.
#include <cmath>

#include "ads/OrderAds.h"
#include "fuzz/fuzz.h"
#include "promo/Feed.h"
#include "promo/MoreGameSave.h"

using namespace MoreGames;

namespace {
void Cache(const Feed::Promotion& p, const char* key) {
  if (!p.present || !p.picture || !p.link) return;
  MoreGameSave::SaveBanner(key, p.bytes, *p.link);
  std::string link;
  auto picture = MoreGameSave::GetBanner(key, link);
  if (link != *p.link || !picture || picture->width != p.picture->width ||
      picture->height != p.picture->height)
    __builtin_trap();  // the cache gives back something else than it was given
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OneRun();
  Quiet();
  const Feed feed = Feed::Parse(Text(data, size));
  if ((feed.endsAt == Feed::Step::End) != feed.failure.empty()) __builtin_trap();
  if (feed.frequency) {
    const float seconds = Feed::PacingSeconds(*feed.frequency);
    if (!std::isfinite(seconds) || std::fabs(seconds) > 2147483648.0f) __builtin_trap();
  }
  if (feed.endsAt > Feed::Step::Image) Cache(feed.image, MoreGameSave::keyMoreGame);
  if (feed.endsAt > Feed::Step::ImageSmall) Cache(feed.imageSmall, MoreGameSave::keyBanner);
  if (feed.endsAt > Feed::Step::ImageInterstitial)
    Cache(feed.imageInterstitial, MoreGameSave::keyInterstitial);
  // The cached links go back to the server as three query values, whatever they hold.
  const std::string query = MoreGameSave::SavedUrls();
  if (std::count(query.begin(), query.end(), '&') != 2 || query.find_first_of("#? ") != query.npos)
    __builtin_trap();
  if (feed.endsAt == Feed::Step::End && feed.adsPriority) {
    Velmora::Ads::OrderAds::Save(*feed.adsPriority);
    std::vector<std::string> order;
    if (!Velmora::Ads::OrderAds::Load(order) || order.size() != feed.adsPriority->size())
      __builtin_trap();
    // Each name comes back as given, or with U+FFFD where it was no UTF-8.
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] != (*feed.adsPriority)[i] && order[i].find("\xEF\xBF\xBD") == std::string::npos)
        __builtin_trap();
  }
  return 0;
}
