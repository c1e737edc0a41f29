// The page's preference store as found in its localStorage: read, written back, read again.
#include "fuzz/fuzz.h"
#include "platform/core/detail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  auto prefs = engine::detail::ReadPrefsDoc(Text(data, size));
  if (!prefs) return 0;
  // What reads is written so that it reads again, entry for entry (text that is no UTF-8 is
  // replaced on the way, so compare what that second reading gives once more).
  auto again = engine::detail::ReadPrefsDoc(engine::detail::WritePrefsDoc(*prefs));
  if (!again || again->size() != prefs->size()) __builtin_trap();
  auto third = engine::detail::ReadPrefsDoc(engine::detail::WritePrefsDoc(*again));
  if (!third || third->size() != again->size()) __builtin_trap();
  for (auto& [k, e] : *again) {
    auto it = third->find(k);
    if (it == third->end() || it->second.kind != e.kind || it->second.value != e.value)
      __builtin_trap();
  }
  return 0;
}
