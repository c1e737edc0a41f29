// The preference store's typed reads and writes, the same for every store: text kept with its
// kind, read back as the kind asked for or the fallback. Each store (platform/sqlite/ on the
// desktop, platform/web/ in a page) keeps the text.
#include "platform/prefs.h"

#include <cstdio>
#include <string>

#include "platform/core/detail.h"

namespace engine {

bool PlayerPrefs::HasKey(std::string_view key) {
  return detail::ReadPref(key).has_value();
}

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
  auto v = detail::ReadPref(key);
  int n = 0;
  return v && detail::WholeInt(*v, n) ? n : fallback;
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback) {
  auto v = detail::ReadPref(key);
  if (!v) return fallback;
  try {
    return std::stof(*v);
  } catch (...) {
    return fallback;
  }
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  auto v = detail::ReadPref(key);
  return v ? *v : std::string(fallback);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  detail::WritePref(key, "int", std::to_string(value));
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", value);  // C locale: a decimal point always
  detail::WritePref(key, "float", buf);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  detail::WritePref(key, "string", value);
}

}  // namespace engine
