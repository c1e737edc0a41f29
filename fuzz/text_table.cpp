// A text table (Localisation/<Language>): the labels' texts and fonts by key.
#include "fuzz/fuzz.h"
#include "shell/JsonHelper.h"
#include "shell/Localisation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  for (auto& entry : JsonHelper::getJsonList<Localisation>(Text(data, size), "Localisation/English"))
    (void)entry.Value.size();
  return 0;
}
