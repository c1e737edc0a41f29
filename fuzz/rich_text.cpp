// A label's rich text (<b>, <color=#…>) from a text table, as both renderers read it.
#include "fuzz/fuzz.h"
#include "platform/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string text = Text(data, size);
  size_t letters = 0;
  for (bool rich : {true, false})
    for (auto& run : engine::ParseRichText(text, {1, 1, 1, 1}, rich))
      letters += engine::DecodeUtf8(run.text).size();
  if (letters > 2 * engine::kMaxLabelLetters) __builtin_trap();  // the cap holds
  engine::Color c;
  engine::ParseHexColor(text, c);
  return 0;
}
