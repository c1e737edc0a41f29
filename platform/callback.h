// Multicast<Args...>: an ordered list of callbacks invoked as one. Adding or removing while an
// invocation runs is safe: removed callbacks are skipped, added ones wait for the next Invoke.
//
//   Multicast<int> ClickText;
//   auto id = ClickText.Add([](int i) { ... });
//   ClickText.Invoke(3);
//   ClickText.Remove(id);
//
// SharedMulticast<Args...>: the same for notifications that other threads (an SDK's, a
// download's) raise or subscribe to. Each call takes a lock; Invoke calls the callbacks outside
// it, on the invoking thread, so a callback may add or remove without deadlocking.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

template <class... Args>
class SharedMulticast {
 public:
  using Fn = std::function<void(Args...)>;
  using Id = std::uint64_t;

  Id Add(Fn fn) {
    std::lock_guard lock(mutex_);
    entries_.push_back({++next_, std::make_shared<Fn>(std::move(fn))});
    return next_;
  }
  void Remove(Id id) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  bool Empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
  }
  /// Calls the callbacks registered when the call began, in the order added; one removed by
  /// another thread meanwhile may still run this once.
  void Invoke(Args... args) {
    std::vector<Entry> now;
    {
      std::lock_guard lock(mutex_);
      now = entries_;
    }
    for (auto& e : now) (*e.fn)(args...);
  }

 private:
  struct Entry {
    Id id;
    std::shared_ptr<Fn> fn;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  Id next_ = 0;
};

}  // namespace engine
