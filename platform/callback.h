// Multicast<Args...>: an ordered list of callbacks invoked as one. Adding or removing while an
// invocation runs is safe: removed callbacks are skipped, added ones wait for the next Invoke.
//
//   Multicast<int> ClickText;
//   auto id = ClickText.Add([](int i) { ... });
//   ClickText.Invoke(3);
//   ClickText.Remove(id);
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Multicast {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = std::uint64_t;

  /// Appends a callback; the returned id removes it.
  Id Add(Fn fn) {
    entries_.push_back({++next_, std::move(fn)});
    return next_;
  }
  /// Removes a callback by id; unknown ids are ignored.
  void Remove(Id id) {
    for (auto& e : entries_)
      if (e.id == id) e.fn = nullptr;
    if (depth_ == 0) Compact();
  }
  void Clear() {
    for (auto& e : entries_) e.fn = nullptr;
    if (depth_ == 0) Compact();
  }
  bool Empty() const {
    for (auto& e : entries_)
      if (e.fn) return false;
    return true;
  }
  /// Calls every callback in the order added.
  void Invoke(Args... args) {
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      if (entries_[i].fn) {
        Fn fn = entries_[i].fn;  // the callback may remove itself
        fn(args...);
      }
    }
    if (--depth_ == 0) Compact();
  }

 private:
  struct Entry {
    Id id;
    Fn fn;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> entries_;
  Id next_ = 0;
  int depth_ = 0;
};

}  // namespace engine
