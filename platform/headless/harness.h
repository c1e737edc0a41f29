// A headless engine for tests and benchmarks, stepped frame by frame with a manual clock and
// seeded randomness, poked with pointer events the way a finger would.
//
//   Harness game;                                   // temp data dir, seed 1, English
//   game.start(RegisterGame);                       // loader → menu, as at a real start
//   game.runFor(0.2);
//   game.tap(game.find("PackButton0"));
//   ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
//   auto* item = game.find<ItemController>(0);
//   game.drag(&item->gameObject(), item->stencilTransform->position());
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace engine {

struct HarnessOptions {
  std::string dataDir;     // "" = a fresh temporary folder, removed afterwards
  std::string assetsRoot;  // "" = the source tree's assets
  std::string lang = "en";
  std::uint64_t seed = 1;
  int width = 1920, height = 1080;
  float pixelsPerPoint = 1;  // window pixels per CSS pixel: 3 for a phone's page
  bool draw = false;         // build pixels (needs a real renderer)
  /// Every log type reaches log.txt (as with --log), so tests read the lines the game's
  /// exceptions-only filter would drop; false to see the filter at work.
  bool keepLog = true;
  /// false: the game runs as in a page, which cannot quit.
  bool canQuit = true;
};

class Harness {
 public:
  explicit Harness(HarnessOptions o = {});
  ~Harness();
  Engine& engine() { return *engine_; }
  const std::string& dataDir() const { return dataDir_; }

  /// Registers the scenes with `registerGame` and starts at `scene`.
  void start(const std::function<void()>& registerGame, int scene = 0);
  static constexpr double kFrame = 1.0 / 60.0;
  void frame(double dt = kFrame);
  void runFrames(int n, double dt = kFrame);
  /// Frames of 1/60 s until `seconds` more of real time have passed.
  void runFor(double seconds);
  /// `seconds` of real time the way a resting page's loop spends them: a frame, then a rest
  /// as long as the engine allows (and the animation frame after it), or the rest of the
  /// time when nothing is due. Returns the frames run; stops early once `until` holds.
  int rest(double seconds, const std::function<bool()>& until = nullptr);
  /// Frames until pred holds; false if `timeout` seconds of real time pass first.
  bool runUntil(const std::function<bool()>& pred, double timeout = 30);

  /// The window takes another size from the next frame on (a phone turned, a window dragged).
  void resize(int width, int height) { engine_->ResizeHeadless(width, height); }

  GameObject* find(std::string_view name) { return engine_->FindObject(name); }
  /// The index-th live component of type T, in hierarchy order.
  template <class T>
  T* find(int index = 0) {
    auto all = findAll<T>();
    return index < static_cast<int>(all.size()) ? all[index] : nullptr;
  }
  template <class T>
  std::vector<T*> findAll() {
    std::vector<T*> out;
    engine_->ForEachObject([&](GameObject& go) {
      if (go.destroyed()) return;
      for (auto& c : go.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
  }

  // --- pointers (each call queues an event; the next frame delivers it) ---
  Vec2 screenOf(const GameObject& go) const;  // centre of its rectangle, or its position
  Vec2 screenOf(Vec3 world) const;
  void press(Vec2 screen, int id = 0);
  void move(Vec2 screen, int id = 0);
  void release(Vec2 screen, int id = 0);
  /// Press and release on an object's centre, a frame each.
  void tap(const GameObject* go, int id = 0);
  void tapAt(Vec2 screen, int id = 0);
  /// Press on `from`, move to `to` in `steps` frames, release there.
  void drag(const GameObject* from, Vec3 toWorld, int steps = 10, int id = 0);
  void dragScreen(Vec2 from, Vec2 to, int steps = 10, int id = 0);
  /// A key pressed and let go, then a frame.
  void key(Key k);

  // --- what left the game ---
  std::vector<nlohmann::json> analytics() const;
  std::vector<std::string> analyticsEvents() const;
  std::vector<std::string> urls() const;
  /// Clip paths played so far (music and effects).
  const std::vector<std::string>& sounds() { return engine_->audio().played; }
  std::vector<std::string> logLines() const;

 private:
  std::string dataDir_;
  bool ownsDir_ = false;
  std::unique_ptr<Engine> engine_;
};

/// How many of the run's log lines hold `text`.
long Logged(const Harness& game, const std::string& text);

}  // namespace engine
