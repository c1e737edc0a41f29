// The JSON mapper for plain records: a member fills the field of the same name
// (case-sensitive); missing members keep the field's empty value; unknown members are ignored.
//
//   struct Localisation { std::string Variable, Value; int Font = 0; };
//   JSON_RECORD(Localisation, Variable, Value, Font)
//   auto rec = Json::FromJson<Localisation>(text, "Localisation/English");
//                       // std::nullopt (and a logged error naming the source) if the text is
//                       // not a JSON object
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/log.h"

#define JSON_RECORD(Type, ...) NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)

namespace engine {

class Json {
 public:
  /// `source` names where the text came from (an asset path, a URL) in the error line.
  template <class T>
  static std::optional<T> FromJson(std::string_view text, std::string_view source = "") {
    try {
      auto j = nlohmann::json::parse(text);
      if (!j.is_object()) throw std::runtime_error("not a JSON object");
      return j.get<T>();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("JSON") + (source.empty() ? "" : " in " + std::string(source)) +
                      ": " + e.what());
      return std::nullopt;
    }
  }
  template <class T>
  static std::string ToJson(const T& v) {
    return nlohmann::json(v).dump();
  }
};

}  // namespace engine
