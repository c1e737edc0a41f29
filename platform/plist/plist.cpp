// Property lists with libplist.
#include "platform/plist.h"

#include <plist/plist.h>

#include <cctype>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {
constexpr int kMaxDepth = 32;

std::string TakeString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

PlistValue Convert(plist_t node, int depth) {
  PlistValue v;
  if (!node || depth > kMaxDepth) return v;
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      std::uint64_t n = 0;
      const char* s = plist_get_string_ptr(node, &n);
      v.type = PlistValue::Type::String;
      if (s) v.string.assign(s, static_cast<size_t>(n));
      break;
    }
    case PLIST_UINT: {
      // libplist keeps every integer as 64 bits; negative ones come back two's complement.
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      v.type = PlistValue::Type::Integer;
      v.integer = static_cast<std::int64_t>(u);
      break;
    }
    case PLIST_REAL:
      v.type = PlistValue::Type::Real;
      plist_get_real_val(node, &v.real);
      break;
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      v.type = PlistValue::Type::Bool;
      v.boolean = b != 0;
      break;
    }
    case PLIST_DATA: {
      char* data = nullptr;
      std::uint64_t n = 0;
      plist_get_data_val(node, &data, &n);
      v.type = PlistValue::Type::Data;
      if (data) v.string.assign(data, static_cast<size_t>(n));
      std::free(data);
      break;
    }
    case PLIST_DATE:
      v.type = PlistValue::Type::Date;
      break;
    case PLIST_ARRAY: {
      v.type = PlistValue::Type::Array;
      std::uint32_t n = plist_array_get_size(node);
      v.array.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i)
        v.array.push_back(Convert(plist_array_get_item(node, i), depth + 1));
      break;
    }
    case PLIST_DICT: {
      v.type = PlistValue::Type::Dict;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        v.dict.push_back({TakeString(key), Convert(item, depth + 1)});
      }
      std::free(it);
      break;
    }
    default:
      break;
  }
  return v;
}
// A NUL in the text, written out or as a character reference, makes libplist's string getters
// assert (and take the game down): such a text is refused before it is parsed.
bool HoldsNul(std::string_view xml) {
  if (xml.find('\0') != std::string_view::npos) return true;
  for (size_t at = xml.find("&#"); at != std::string_view::npos; at = xml.find("&#", at + 2)) {
    size_t i = at + 2;
    bool hex = i < xml.size() && (xml[i] == 'x' || xml[i] == 'X');
    if (hex) ++i;
    unsigned long long value = 0;
    size_t digits = 0;
    for (; i < xml.size() && std::isxdigit(static_cast<unsigned char>(xml[i])); ++i, ++digits) {
      if (!hex && !std::isdigit(static_cast<unsigned char>(xml[i]))) break;
      value = value * (hex ? 16 : 10) +
              static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(xml[i]))
                                        ? xml[i] - '0'
                                        : std::tolower(xml[i]) - 'a' + 10);
      if (value > 0x10FFFF) break;
    }
    if (digits > 0 && value == 0) return true;
  }
  return false;
}
}  // namespace

std::optional<PlistValue> PropertyList::FromXml(std::string_view xml, std::string& error) {
  if (xml.size() > std::numeric_limits<std::uint32_t>::max()) {
    error = "too large for a property list";
    return std::nullopt;
  }
  if (xml.find("<plist") == std::string_view::npos) {
    error = "not a property list";
    return std::nullopt;
  }
  if (HoldsNul(xml)) {
    error = "a property list with a NUL character";
    return std::nullopt;
  }
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
  if (!root) {
    error = "not a property list";
    return std::nullopt;
  }
  PlistValue v = Convert(root, 0);
  plist_free(root);
  return v;
}

}  // namespace engine
