// The locale variables (LC_ALL, LC_MESSAGES, LANG) the game takes its language and region
// from: three values separated by NUL bytes (an empty or missing one is as if unset).
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz.h"
#include "platform/device.h"

namespace {
// The variables' text lives here, set once with putenv: setenv would keep every old value.
constexpr size_t kMaxValue = 4096;
struct Variable {
  const char* name;
  char text[kMaxValue + 32];
};
Variable g_vars[] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  static bool once = [] {
    for (auto& v : g_vars) {
      std::snprintf(v.text, sizeof v.text, "%s=", v.name);
      putenv(v.text);
    }
    return true;
  }();
  (void)once;
  const std::string in = Text(data, size);
  size_t at = 0;
  for (auto& v : g_vars) {
    std::string value;
    if (at <= in.size()) value = in.substr(at, std::min(in.find('\0', at), in.size()) - at);
    at += value.size() + 1;
    value.resize(std::min(value.size(), kMaxValue));
    std::snprintf(v.text, sizeof v.text, "%s=%s", v.name, value.c_str());
  }
  const std::string lang = engine::Device::languageCode();
  const std::string region = engine::Device::regionCode();
  (void)engine::Device::systemLanguage();
  // Lower-case letters of the language, upper-case ones of the region: never a byte that
  // changes case.
  for (char c : lang)
    if (std::isupper(static_cast<unsigned char>(c))) __builtin_trap();
  for (char c : region)
    if (std::islower(static_cast<unsigned char>(c))) __builtin_trap();
  return 0;
}
