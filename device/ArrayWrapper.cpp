/*
 * Turns a list of key/value items into JSON text and back, and appends one list to another. The
 * functions work on their arguments alone.
 */
#include "device/ArrayWrapper.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"

// The ordered JSON type keeps members as inserted, Key before Value. dump throws on strings that
// are not valid UTF-8, so items must hold UTF-8.
std::string ArrayWrapper::ToJson(const std::vector<Item>& items) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (auto& i : items) {
    nlohmann::ordered_json e;
    e["Key"] = i.Key;
    e["Value"] = i.Value;
    list.push_back(std::move(e));
  }
  nlohmann::ordered_json j;
  j["_item"] = std::move(list);
  return j.dump();
}

std::vector<Item> ArrayWrapper::FromJson(std::string_view text) {
  if (text.empty()) return {};
  // With exceptions off, malformed text gives a discarded value, which falls through to the log at
  // the end.
  auto j = nlohmann::json::parse(text, nullptr, false);
  std::vector<Item> out;
  if (!j.is_discarded() && j.is_object()) {
    auto it = j.find("_item");
    if (it == j.end()) return out;  // the mapper's way: a missing member is an empty one
    if (it->is_array()) {
      bool ok = true;
      for (auto& e : *it) {
        if (!e.is_object()) {
          // One element that is not an object rejects the whole list: the items already read are
          // dropped too.
          ok = false;
          break;
        }
        Item item;
        // A Key or Value that is missing or not a string leaves that field empty, and the item is
        // still kept.
        if (auto k = e.find("Key"); k != e.end() && k->is_string()) item.Key = *k;
        if (auto v = e.find("Value"); v != e.end() && v->is_string()) item.Value = *v;
        out.push_back(std::move(item));
      }
      if (ok) return out;
    }
  }
  engine::Debug::LogError("ArrayWrapper: not a list of items: " + std::string(text.substr(0, 200)));
  return {};
}

std::vector<Item> ArrayWrapper::Join(const std::vector<Item>& oldItems,
                                     const std::vector<Item>& newItems) {
  std::vector<Item> out = oldItems;
  out.insert(out.end(), newItems.begin(), newItems.end());
  return out;
}
