// The page's preference store as text: one JSON object, an entry per key.
#include <nlohmann/json.hpp>

#include "platform/core/detail.h"

namespace engine::detail {

std::optional<PrefsDoc> ReadPrefsDoc(std::string_view text) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  PrefsDoc out;
  // An entry of another shape is left out, the rest still counts.
  for (auto& [k, v] : doc.items())
    if (v.is_object() && v.value("kind", nlohmann::json()).is_string() &&
        v.value("value", nlohmann::json()).is_string())
      out[k] = {v["kind"].get<std::string>(), v["value"].get<std::string>()};
  return out;
}

std::string WritePrefsDoc(const PrefsDoc& prefs) {
  nlohmann::json doc = nlohmann::json::object();
  for (auto& [k, e] : prefs) doc[k] = {{"kind", e.kind}, {"value", e.value}};
  // Text a player's store may hold need not be UTF-8: replaced, never a throw.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine::detail
