// PerRun<T>: static state of one run of the game. A run is one engine's life: a process runs
// the game once, a test process starts a fresh run with every harness. The value starts
// fresh (T's default) at the first use in each run, so services made of static members
// (the ad mediation, the retry records) never carry one test's state into the next.
//
//   static PerRun<std::vector<Record>> records;
//   records->push_back(...);          // the first use in a run sees an empty vector
#pragma once
#include <atomic>
#include <mutex>
#include <optional>

namespace engine {

namespace detail {
/// Counts engines made in this process; the first run is 1.
long RunNumber();
}  // namespace detail

template <class T>
class PerRun {
 public:
  T& operator*() {
    const long run = detail::RunNumber();
    if (run_.load(std::memory_order_acquire) != run) {
      std::lock_guard lock(mutex_);
      if (run_.load(std::memory_order_relaxed) != run) {
        value_.reset();
        value_.emplace();
        run_.store(run, std::memory_order_release);
      }
    }
    return *value_;
  }
  T* operator->() { return &**this; }

 private:
  std::atomic<long> run_{0};
  std::mutex mutex_;
  std::optional<T> value_;
};

}  // namespace engine
