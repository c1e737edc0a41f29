// Property lists (Apple's XML plist), read into a small tree of values.
//
//   std::string error;
//   auto root = PropertyList::FromXml(body, error);          // nothing (and error) if not a plist
//   if (root && root->type == PlistValue::Type::Dict)
//     if (auto* freq = root->Find("ImageInterstitialFrequency"); freq && freq->IsInteger())
//       Use(freq->integer);
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct PlistValue {
  struct Entry;
  enum class Type { String, Integer, Real, Bool, Data, Date, Dict, Array, Other };
  Type type = Type::Other;
  std::string string;             // String; the bytes of Data
  std::int64_t integer = 0;       // Integer
  double real = 0;                // Real
  bool boolean = false;           // Bool
  std::vector<Entry> dict;        // Dict, in document order
  std::vector<PlistValue> array;  // Array

  bool IsString() const { return type == Type::String; }
  bool IsInteger() const { return type == Type::Integer; }
  bool IsDict() const { return type == Type::Dict; }
  bool IsArray() const { return type == Type::Array; }
  /// A dictionary's element by key, or nullptr (also when this is no dictionary).
  const PlistValue* Find(std::string_view key) const;
};

struct PlistValue::Entry {
  std::string key;
  PlistValue value;
};

inline const PlistValue* PlistValue::Find(std::string_view key) const {
  for (auto& [k, v] : dict)
    if (k == key) return &v;
  return nullptr;
}

class PropertyList {
 public:
  /// The root of an XML property list, or nothing and a reason. Nesting deeper than 32 levels
  /// is cut off (the deeper values read as Other).
  static std::optional<PlistValue> FromXml(std::string_view xml, std::string& error);
};

}  // namespace engine
