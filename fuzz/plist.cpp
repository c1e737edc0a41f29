// An XML property list (the promotion feed's body), read into the game's tree of values.
#include "platform/plist.h"

#include "fuzz/fuzz.h"

namespace {
// The tree stops where the reader says it does.
int Depth(const engine::PlistValue& v) {
  int deepest = 0;
  for (auto& e : v.dict) deepest = std::max(deepest, Depth(e.value));
  for (auto& e : v.array) deepest = std::max(deepest, Depth(e));
  return deepest + 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  std::string error;
  auto root = engine::PropertyList::FromXml(Text(data, size), error);
  if (!root && error.empty()) __builtin_trap();     // a refusal says why
  if (root && Depth(*root) > 34) __builtin_trap();  // levels 0–32 read, the one below as Other
  if (root) (void)root->Find("ImageInterstitialFrequency");
  return 0;
}
