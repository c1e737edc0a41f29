// Property lists with libplist.
#include "platform/plist.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>

namespace engine {

namespace {
constexpr int kMaxDepth = 32;

// Takes ownership of a string allocated by libplist: copies it, then frees it. Null gives an empty
// string.
std::string TakeString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

// Copies a node and everything below it, so the result keeps no pointer into libplist's tree. The
// root is depth 0: a value at depth 32 is still converted, while one at 33 comes back as Other,
// which bounds the recursion.
PlistValue Convert(plist_t node, int depth) {
  PlistValue v;
  if (!node || depth > kMaxDepth) return v;
  switch (plist_get_node_type(node)) {
    case PLIST_STRING: {
      char* s = nullptr;
      plist_get_string_val(node, &s);
      v.type = PlistValue::Type::String;
      v.string = TakeString(s);
      break;
    }
    case PLIST_UINT: {
      // libplist keeps every integer as 64 bits; negative ones come back two's complement.
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      v.type = PlistValue::Type::Integer;
      // Keeps the bit pattern, so 18446744073709551615 reads as -1.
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
      // The explicit length preserves zero bytes inside the data.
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
        // A null item marks the end of the dictionary.
        if (!item) {
          std::free(key);
          break;
        }
        // The key is a copy the caller must free, which TakeString does; the item still belongs to
        // the tree and must not be freed here.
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
}  // namespace

std::optional<PlistValue> PropertyList::FromXml(std::string_view xml, std::string& error) {
  // The parser takes a 32-bit length, so a larger size would be cut short by the cast below.
  if (xml.size() > std::numeric_limits<std::uint32_t>::max()) {
    error = "too large for a property list";
    return std::nullopt;
  }
  if (xml.find("<plist") == std::string_view::npos) {
    error = "not a property list";
    return std::nullopt;
  }
  plist_t root = nullptr;
  // The length is passed along, so the view needs no terminating zero. A failed parse is
  // recognised by root staying null.
  plist_from_xml(xml.data(), static_cast<std::uint32_t>(xml.size()), &root);
  if (!root) {
    error = "not a property list";
    return std::nullopt;
  }
  PlistValue v = Convert(root, 0);
  // Frees the whole tree, which is possible only now that Convert has copied it.
  plist_free(root);
  return v;
}

}  // namespace engine
