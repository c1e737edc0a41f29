// The pack list (Configs/PacksList): read by the menu as a record list and by a board opened
// without the menu as one object.
#include "fuzz/fuzz.h"
#include "platform/json.h"
#include "shell/JsonHelper.h"
#include "shell/MenuButtonParams.h"

namespace {
struct PackListFile {
  std::vector<MenuButtonParams> list;
};
JSON_RECORD(PackListFile, list)
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string text = Text(data, size);
  for (auto& p : JsonHelper::getJsonList<MenuButtonParams>(text, "Configs/PacksList"))
    (void)p.PackName.size();
  if (auto file = engine::Json::FromJson<PackListFile>(text, "Configs/PacksList"))
    (void)file->list.size();
  return 0;
}
