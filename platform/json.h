// The JSON mapper for plain records: a member fills the field of the same name
// (case-sensitive); missing members keep the field's empty value; unknown members are ignored;
// a member of the wrong type, or a number that does not fit its field, fails the record.
//
//   struct Localisation { std::string Variable, Value; int Font = 0; };
//   JSON_RECORD(Localisation, Variable, Value, Font)
//   auto rec = Json::FromJson<Localisation>(text, "Localisation/English");
//                       // std::nullopt (and a logged error naming the source) if the text is
//                       // not a JSON object
#pragma once
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/log.h"
#include "platform/text_layout.h"

namespace engine::json_detail {
// One member into its field (the default when it is missing). A whole-number field takes only
// a number within its range: converting 1e300 to an int is undefined, and a wrapped 2^40 a
// wrong pack number.
template <class T>
void Read(const nlohmann::json& j, const char* name, T& out, const T& fallback) {
  if (!j.is_object()) throw std::invalid_argument(std::string("not an object for ") + name);
  auto it = j.find(name);
  if (it == j.end()) {
    out = fallback;
    return;
  }
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    using L = std::numeric_limits<T>;
    bool fits = it->is_number_float()
                    ? it->template get<double>() >= static_cast<double>(L::min()) &&
                          it->template get<double>() <= static_cast<double>(L::max())
                : it->is_number_unsigned()
                    ? it->template get<std::uint64_t>() <= static_cast<std::uint64_t>(L::max())
                : it->is_number_integer()
                    ? it->template get<std::int64_t>() >= static_cast<std::int64_t>(L::min()) &&
                          it->template get<std::int64_t>() <= static_cast<std::int64_t>(L::max())
                    : true;  // not a number: get_to says so
    if (!fits) throw std::out_of_range(std::string(name) + ": " + it->dump() + " does not fit");
  }
  it->get_to(out);
}
}  // namespace engine::json_detail

#define SM_JSON_READ(v1)                                                \
  ::engine::json_detail::Read(nlohmann_json_j, #v1, nlohmann_json_t.v1, \
                              nlohmann_json_default_obj.v1);
// A record that is only ever read leaves its to_json unused.
#define JSON_RECORD(Type, ...)                                                          \
  [[maybe_unused]] inline void to_json(nlohmann::json& nlohmann_json_j,                 \
                                       const Type& nlohmann_json_t) {                   \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))            \
  }                                                                                     \
  inline void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t) { \
    const Type nlohmann_json_default_obj{};                                             \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(SM_JSON_READ, __VA_ARGS__))                \
  }

namespace engine {

class Json {
 public:
  /// `source` names where the text came from (an asset path, a URL) in the error line.
  template <class T>
  static std::optional<T> FromJson(std::string_view text, std::string_view source = "") {
    try {
      // One byte that is no UTF-8 (in a name, say) costs that letter, not the whole record.
      auto j = nlohmann::json::parse(ValidUtf8(text));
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
