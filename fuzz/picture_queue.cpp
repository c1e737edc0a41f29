// The stored list of the last three more-games links ("moreGameImgQueue"), then a link added
// to whatever it read.
#include "fuzz/fuzz.h"
#include "promo/MoreGamesQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  std::array<MoreGames::MoreGamesQueue::SaveData::Data, 3> apps;
  MoreGames::MoreGamesQueue::SaveData::Parse(Text(data, size), apps);
  return 0;
}
