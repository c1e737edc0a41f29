// The parameters asset (Configs/ProjectParameters, Configs/Links): the store and privacy links.
#include "fuzz/fuzz.h"
#include "shell/JsonHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string text = Text(data, size);
  for (const char* key : {"RateUsGameLink", "PrivacyPolicyUrl"})
    (void)JsonHelper::getJsonString(text, key, "Configs/ProjectParameters").size();
  return 0;
}
