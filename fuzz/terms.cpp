// A term table: an answer from the term server (JSON flat or by language, or CSV), and the
// same reader for every language.
#include <map>

#include "fuzz/fuzz.h"
#include "platform/localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string body = Text(data, size);
  for (const char* language : {"English", "Russian"}) {
    std::map<std::string, std::string> terms;
    std::string error;
    engine::localization_detail::ParseTerms(body, language, terms, error);
  }
  return 0;
}
