// The more-games picture list kept in the preference "moreGameImgQueue"
// ({"apps":[{"url":…,"nameApp":…},…]}), as a damaged store or another version left it.
#include "fuzz/fuzz.h"
#include "platform/prefs.h"
#include "promo/MoreGamesQueue.h"

using namespace MoreGames;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OneRun();
  Quiet();
  engine::PlayerPrefs::SetString("moreGameImgQueue", Text(data, size));
  MoreGamesQueue queue;
  auto read = queue.Data().Apps();
  // A new link goes first and the oldest leaves; what is stored then reads back the same.
  const std::string link = "https://example.org/zoo";
  auto evicted = queue.Data().AddNew("Zoo", link);
  if (queue.Data().LastUrl().url != link) __builtin_trap();
  bool wasThere = false;
  for (auto& a : read) wasThere |= a.url == link;
  if (!wasThere && evicted.url != read.back().url) __builtin_trap();
  MoreGamesQueue again;
  for (size_t i = 0; i < read.size(); ++i)
    if (again.Data().Apps()[i].url != queue.Data().Apps()[i].url ||
        again.Data().Apps()[i].nameApp != queue.Data().Apps()[i].nameApp)
      __builtin_trap();
  return 0;
}
