// Property lists in the browser: the page's own XML parser (DOMParser, which fetches no DTD
// and expands no external entity) reads the document; the tree comes over as JSON and is
// typed here, the way the desktop's libplist reader types it.
#include "platform/plist.h"

#include <emscripten.h>

#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/web.h"

namespace engine {

namespace {
constexpr int kMaxDepth = 32;

// The root element's value as nested arrays: [tag, text] for a leaf, ["dict", [[key, node],
// ...]], ["array", [node, ...]]; deeper than kMaxDepth + 1 levels is ["other"]. Null when the
// text is no XML or holds no plist; the caller frees the result.
// clang-format off (JavaScript)
EM_JS(char*, ParsePlistXml, (const char* xml, int maxDepth), {
  var doc = new DOMParser().parseFromString(UTF8ToString(xml), "application/xml");
  var root = doc.documentElement;
  if (!root || root.nodeName != "plist" || doc.getElementsByTagName("parsererror").length) return 0;
  function elements(node) {
    var out = [];
    for (var c = node.firstElementChild; c; c = c.nextElementSibling) out.push(c);
    return out;
  }
  function convert(node, depth) {
    if (depth > maxDepth) return ["other"];
    var tag = node.nodeName;
    if (tag == "dict") {
      var items = [], kids = elements(node);
      for (var i = 0; i + 1 < kids.length; i += 2)
        if (kids[i].nodeName == "key")
          items.push([ kids[i].textContent, convert(kids[i + 1], depth + 1) ]);
      return [ "dict", items ];
    }
    if (tag == "array")
      return [ "array", elements(node).map(function(c) { return convert(c, depth + 1); }) ];
    if (tag == "true" || tag == "false") return [tag];
    return [ tag, node.textContent ];
  }
  var first = root.firstElementChild;
  var text = JSON.stringify(first ? convert(first, 0) : ["other"]);
  var size = lengthBytesUTF8(text) + 1;
  var out = _malloc(size);
  stringToUTF8(text, out, size);
  return out;
});
// clang-format on

PlistValue Convert(const nlohmann::json& node) {
  PlistValue v;
  if (!node.is_array() || node.empty() || !node[0].is_string()) return v;
  const std::string tag = node[0];
  const std::string text = node.size() > 1 && node[1].is_string() ? node[1].get<std::string>() : "";
  if (tag == "string") {
    v.type = PlistValue::Type::String;
    v.string = text;
  } else if (tag == "integer") {
    v.type = PlistValue::Type::Integer;
    v.integer = std::strtoll(text.c_str(), nullptr, 10);
  } else if (tag == "real") {
    v.type = PlistValue::Type::Real;
    v.real = std::strtod(text.c_str(), nullptr);
  } else if (tag == "true" || tag == "false") {
    v.type = PlistValue::Type::Bool;
    v.boolean = tag == "true";
  } else if (tag == "data") {
    v.type = PlistValue::Type::Data;
    if (auto bytes = Base64::Decode(text)) v.string.assign(bytes->begin(), bytes->end());
  } else if (tag == "date") {
    v.type = PlistValue::Type::Date;
  } else if (tag == "array" && node.size() > 1 && node[1].is_array()) {
    v.type = PlistValue::Type::Array;
    for (auto& item : node[1]) v.array.push_back(Convert(item));
  } else if (tag == "dict" && node.size() > 1 && node[1].is_array()) {
    v.type = PlistValue::Type::Dict;
    for (auto& entry : node[1])
      if (entry.is_array() && entry.size() == 2 && entry[0].is_string())
        v.dict.push_back({entry[0].get<std::string>(), Convert(entry[1])});
  }
  return v;
}
}  // namespace

std::optional<PlistValue> PropertyList::FromXml(std::string_view xml, std::string& error) {
  if (xml.find("<plist") == std::string_view::npos) {
    error = "not a property list";
    return std::nullopt;
  }
  std::string text(xml);
  char* tree = ParsePlistXml(text.c_str(), kMaxDepth);
  if (!tree) {
    error = "not a property list";
    return std::nullopt;
  }
  auto json = nlohmann::json::parse(tree, nullptr, false);
  std::free(tree);
  if (json.is_discarded()) {
    error = "not a property list";
    return std::nullopt;
  }
  return Convert(json);
}

}  // namespace engine
