// ArrayWrapper: a list of key/value pairs as JSON, {"_item":[{"Key":…,"Value":…},…]}.
//
//   auto text = ArrayWrapper::ToJson({Item("a", "1")});
//   auto items = ArrayWrapper::FromJson(text);      // empty (and logged) for bad text
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct Item {
  std::string Key;
  std::string Value;
  Item() = default;
  Item(std::string key, std::string value) : Key(std::move(key)), Value(std::move(value)) {}
  bool operator==(const Item&) const = default;
};

class ArrayWrapper {
 public:
  std::vector<Item> _item;

  static std::string ToJson(const std::vector<Item>& items);
  /// The items of `text`; empty for empty text, and empty (logged) when it is not this JSON.
  static std::vector<Item> FromJson(std::string_view text);
  /// The old items, then the new.
  static std::vector<Item> Join(const std::vector<Item>& oldItems,
                                const std::vector<Item>& newItems);
};
