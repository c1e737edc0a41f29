// The parameters assets (Configs/ProjectParameters, Configs/Links): the store and privacy links.
#include "fuzz/fuzz.h"
#include "shell/JsonHelper.h"
#include "shell/Links.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string text = Text(data, size);
  for (const char* key : {"RateUsGameLink", "PrivacyPolicyUrl"})
    (void)JsonHelper::getJsonString(text, key, "Configs/ProjectParameters").size();
  (void)Links::Parse(text).MoreGamesUrl.size();
  return 0;
}
