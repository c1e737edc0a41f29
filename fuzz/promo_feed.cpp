// The promotion feed's answer: the property list, its Base64 pictures and their decoding, as
// the feed loader reads them off the game thread; and the pacing value it hands on.
#include "fuzz/fuzz.h"
#include "promo/Feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  MoreGames::Feed feed = MoreGames::Feed::Parse(Text(data, size));
  if (feed.frequency) MoreGames::Feed::PacingSeconds(*feed.frequency);
  return 0;
}
