// The link markup of a text (<a href='…'>…</a>, from a term table or a feed), styled into rich
// text.
#include "fuzz/fuzz.h"
#include "shell/TextLink.h"
#include "shell/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  TextLink link;
  std::string shown = link.ChangeStyle(Text(data, size));
  (void)utf8::Decode(shown).size();
  return 0;
}
