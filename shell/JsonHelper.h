// Reads the record lists of the game's JSON assets: {"list": [record, …]}.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> list;
  };

  /// The records of "list"; empty (and a logged error naming `source`, the asset it came
  /// from) when the text is not such an object.
  template <class T>
  static std::vector<T> getJsonList(std::string_view json, std::string_view source = "") {
    const std::string in = source.empty() ? "" : " in " + std::string(source);
    // A byte that is no UTF-8 costs its letter (shown as U+FFFD), not the whole table.
    auto j = nlohmann::json::parse(engine::ValidUtf8(json), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      engine::Debug::LogError("JSON" + in + ": not an object with a list");
      return {};
    }
    std::vector<T> out;
    auto it = j.find("list");
    if (it == j.end() || !it->is_array()) return out;
    for (auto& e : *it) {
      try {
        if (e.is_object()) out.push_back(e.get<T>());
      } catch (const std::exception& ex) {
        // A record with a member of the wrong type is skipped, not the whole table.
        engine::Debug::LogError("JSON" + in + ": " + ex.what());
      }
    }
    return out;
  }

  /// A text member of a parameters object ("RateUsGameLink" of Configs/ProjectParameters), or
  /// "" when it has none; a text that is no JSON object is logged, naming `source`.
  static std::string getJsonString(std::string_view json, std::string_view key,
                                   std::string_view source) {
    auto j = nlohmann::json::parse(engine::ValidUtf8(json), nullptr, false);
    if (!j.is_object()) {
      engine::Debug::LogError("JSON in " + std::string(source) + ": not an object");
      return {};
    }
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
  }
};
