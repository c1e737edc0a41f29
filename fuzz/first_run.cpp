// The first-run instant kept in the preference "firstRunData" ("dd-MM-yyyy HH:mm").
#include "ads/FirstRunData.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string text = Text(data, size);
  // The one form there is: whatever reads is written back letter for letter.
  if (auto t = FirstRunData::Parse(text); t && FirstRunData::Format(*t) != text) __builtin_trap();
  return 0;
}
