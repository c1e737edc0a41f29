// The game-thread job queue: any thread may post; jobs run on the game thread in post order,
// once per frame after the every-frame calls.
//
//   std::thread([] { auto body = Fetch(); MainThread::Post([body] { Use(body); }); }).detach();
#pragma once
#include <functional>

namespace engine {

class MainThread {
 public:
  static void Post(std::function<void()> job);
  /// The caller runs on the game thread (where the scene may be touched directly).
  static bool IsGameThread();
};

/// Run-on-load hooks: each runs once per process, before the first scene is built or right
/// after its objects exist, in the order registered.
class RuntimeHooks {
 public:
  static void BeforeSceneLoad(std::function<void()> hook);
  static void AfterSceneLoad(std::function<void()> hook);
};

}  // namespace engine
