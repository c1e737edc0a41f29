// The network order kept in the preference "OrderAds" ({"list":[…]}), as a damaged store or
// another version of the game may have left it.
#include "ads/OrderAds.h"
#include "fuzz/fuzz.h"
#include "platform/prefs.h"

using namespace Velmora::Ads;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OneRun();
  Quiet();
  engine::PlayerPrefs::SetString(OrderAds::ORDER_NAME, Text(data, size));
  std::vector<std::string> order;
  if (!OrderAds::Load(order)) return 0;
  // What was read is stored again as it was read.
  OrderAds::Save(order);
  std::vector<std::string> again;
  if (!OrderAds::Load(again) || again != order) __builtin_trap();
  return 0;
}
