// The engine: owns the scenes, the clock, input delivery, routines, the job queue and the
// front end, and runs one frame at a time.
//
// One frame, in order:
//   1. a pending scene load: old non-persistent objects disabled and destroyed, the new scene
//      built (Awake, OnEnable per component); the after-first-load hooks once
//   2. physics steps from the accumulated game time (FixedUpdate, fixed-step waits, triggers)
//   3. Start for every component that has not had it
//   4. pointer and key events
//   5. Update, animators, then the game-thread jobs
//   6. routines: next-frame, game-time, real-time and condition waits
//   7. deferred destruction (OnDisable, OnDestroy; handles read as none after this)
//   8. drawing, then OnGUI
//   9. end-of-frame waits
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/backend.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace engine {

struct EngineOptions {
  std::string assetsRoot;  // "" = the assets next to the executable or the source tree
  std::string dataDir;     // "" = the XDG data dir
  std::string lang;        // "" = the locale's language
  std::string region;      // "" = the locale's region (a two-letter code, e.g. "AT")
  std::uint64_t seed = 0;  // 0 = from the clock
  bool headless = true;
  bool draw = true;            // build the frame's pixels (a screenshot or a window wants them)
  bool simulatedTime = false;  // the UTC clock follows the frames' real time (--fast, tests)
  bool keepLog = false;        // every log type reaches log.txt, whatever the game's filter (--log)
  bool canQuit = true;         // false: the game cannot end itself, as in a page's tab
  int width = 1920, height = 1080;
  float pixelsPerPoint = 1;  // without a front end: the screen's pixel density (a phone's 3)
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  static Engine& current();
  static bool exists();

  const EngineOptions& options() const { return options_; }
  void SetFrontend(Frontend* frontend);  // not owned; nullptr = null renderer and silent audio
  /// Without a front end: the window the null renderer stands for takes this size (a test
  /// turning the phone).
  void ResizeHeadless(int width, int height);
  Renderer& renderer();
  AudioDevice& audio();

  /// Queues scene 0 and runs the before-load hooks; the first Frame builds it.
  void Start(int firstScene = 0);
  /// Runs one frame of `unscaledDt` real seconds.
  void Frame(double unscaledDt);
  /// After a frame: real seconds from its start until the engine next has work of its own (a
  /// timed routine due), or 0 while the next frame is wanted at the full rate: the screen
  /// changed lately, a pointer is down, input, jobs, a scene load or tree changes are pending,
  /// or a routine waits for a frame, a physics step or a condition. Infinity: nothing is due.
  /// The loop may rest that long without a frame: the next frame's game time then follows
  /// the whole rest, not the capped delta of a stall.
  double SecondsUntilNeeded();
  /// For per-frame logic that waits on real time (not a routine): during a frame, asks for a
  /// frame by then, so a resting loop wakes for it.
  void WakeAt(double realtime);

  // --- input, queued for step 4 of the next frame ---
  void PointerDown(int id, Vec2 screen);
  void PointerMove(int id, Vec2 screen);
  void PointerUp(int id, Vec2 screen);
  void KeyDown(Key key);

  // --- what is there ---
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return persistent_; }
  /// Calls fn for every live object, depth first in drawing order (active scene first).
  void ForEachObject(const std::function<void(GameObject&)>& fn);
  /// The first live object with that name, or nullptr.
  GameObject* FindObject(std::string_view name);
  /// The JSON scene dump: {"scene":index,"objects":[{name,path,active,position,size,screen,
  /// components,text,picture}]}.
  std::string DumpScene();
  /// The topmost object under a screen point that takes pointers, or nullptr.
  GameObject* Raycast(Vec2 screen);
  Rect ScreenRectOf(const GameObject& go) const;

  // --- internals used by the platform's own classes ---
  struct Clock {
    double time = 0, realtime = 0;
    float delta = 0, unscaledDelta = 0, timeScale = 1, fixedDelta = 0.02f;
    double fixedAccumulator = 0;
    long frame = 0;
    int targetFps = 60;
    std::chrono::system_clock::time_point utcStart;  // the wall clock when the engine started
    double utcShift = 0;                             // seconds the wall clock was moved by
  } clock;
  enum class Phase { Idle, Load, Fixed, Start, Input, Update, Routines, Destroy, Draw, EndOfFrame };
  Phase phase = Phase::Idle;
  bool quit = false;
  bool visible = true;  // the window can be seen (the front end keeps this up to date)
  int pendingScene = -1;
  std::vector<std::pair<int, std::pair<std::string, SceneManager::Builder>>> builders;
  std::vector<std::function<void()>> hooksBefore, hooksAfter;
  bool hooksAfterRun = false;

  void Post(std::function<void()> job);
  bool onGameThread() const { return std::this_thread::get_id() == gameThread_; }
  void Register(RoutineState* s, std::weak_ptr<RoutineState> w);
  void ScheduleDestroy(GameObject* go);
  /// Scene or template building: Awake/OnEnable wait for the whole build.
  void BeginBuild() { ++building_; }
  void EndBuild();
  bool building() const { return building_ > 0; }
  void Pending(Component* c) { pendingAwake_.push_back(Ref<Component>(c)); }
  Scene* buildTarget() { return buildScene_ ? buildScene_ : active_; }
  /// Sends OnEnable/OnDisable (and a first Awake) after an activity change under `root`.
  void Activate(GameObject& root);
  void Deactivate(GameObject& root);
  Vec2 pointerPosition() const { return lastPointer_; }
  bool keyDown(Key k) const;
  int pointersDown() const;
  bool guiTap(const Rect& r) const;

  /// Any change of the object tree: the cached walk order is rebuilt before the next phase.
  void TreeChanged() {
    ++treeVersion_;
    treeChangedFrame_ = clock.frame;
    startsPending_ = true;
  }
  /// A component was enabled: it may be due its Start.
  void ComponentEnabled() { startsPending_ = true; }
  /// A routine began to wait (kept so the physics-step and end-of-frame passes can be skipped
  /// while no routine waits for them).
  void RoutineWaits(Wait::Kind kind) {
    if (kind == Wait::Kind::EndOfFrame) waitsEndOfFrame_ = true;
    if (kind == Wait::Kind::Fixed) waitsFixed_ = true;
  }
  /// What a component is, as bits (a drawable, a collider, which pointer handlers), found
  /// once per component rather than by casting at every look.
  enum Kind : int {
    kGraphic = 1 << 0,
    kImage = 1 << 1,
    kText = 1 << 2,
    kCollider = 1 << 3,
    kPointerDown = 1 << 4,
    kPointerUp = 1 << 5,
    kPointerClick = 1 << 6,
    kBeginDrag = 1 << 7,
    kDrag = 1 << 8,
    kEndDrag = 1 << 9,
    kPointerEnter = 1 << 10,
    kPointerExit = 1 << 11,
    kCanvas = 1 << 12,
  };
  static int KindsOf(const Component& c);
  /// Draws the next frame even if nothing on screen seems to have changed (window exposed).
  void Invalidate() { lastSignature_ = 0; }
  /// Draws the frame again now, as it stands and with this frame's immediate-mode GUI (whose
  /// calls are not repeated), even where drawing is off: a screenshot taken at the end of a
  /// frame reads it.
  void RedrawNow();
  /// Frames actually drawn and presented; a resting screen draws none.
  long framesDrawn() const { return framesDrawn_; }
  struct GuiCommand {
    enum Kind { Texture, Fill, Label } kind;
    Rect rect;
    PictureRef picture;
    Color color;
    std::string text;
    int size = 0;
  };
  void AddGui(GuiCommand c) { gui_.push_back(std::move(c)); }
  /// What the last immediate-mode GUI pass drew, in order.
  const std::vector<GuiCommand>& guiCommands() const { return gui_; }

 private:
  static std::vector<Ref<Component>> StopSubtree(GameObject& root);
  void LoadPendingScene();
  void RunFixedSteps();
  void RunStarts();
  void DeliverInput();
  void RunUpdates();
  void RunJobs();
  void ResumeRoutines(bool endOfFrame, bool fixed);
  void RunDestroys();
  void Draw();
  void Walk(GameObject& go, const std::function<void(GameObject&)>& fn);
  void CollectComponents();
  /// The walk list still matches the tree: its objects are all alive, active and not being
  /// destroyed.
  bool WalkCurrent() const { return walkVersion_ == treeVersion_; }
  /// The i-th component of the walk if it is enabled and active in the hierarchy.
  Component* ActiveAt(size_t i) const {
    Component* c = walk_[i].c;
    if (WalkCurrent()) return c->enabled_ ? c : nullptr;
    return c->isActiveAndEnabled() ? c : nullptr;
  }
  GameObject* RaycastTree(Vec2 screen);
  void CheckTriggers();
  void DestroyNow(std::unique_ptr<GameObject> go);

  EngineOptions options_;
  Frontend* frontend_ = nullptr;
  std::unique_ptr<Renderer> nullRenderer_;
  std::unique_ptr<AudioDevice> audio_;
  Scene* active_;
  std::unique_ptr<Scene> scene_;
  Scene persistent_;
  Scene* buildScene_ = nullptr;
  int building_ = 0;
  std::vector<Ref<Component>> pendingAwake_;
  // One component of the walk list. A plain pointer is enough: components are freed only by
  // DestroyNow, which is never called during a pass and counts as a tree change, and every
  // user of the list collects it afresh after a tree change.
  struct WalkEntry {
    Component* c;
    int sortingOrder = 0;  // of the nearest Canvas above it that overrides the sorting
    Component* get() const { return c; }
  };
  std::vector<WalkEntry> walk_;  // reused every frame
  int walking_ = 0;              // a pass is going through walk_ now
  bool startsPending_ = true;    // some component may be due its Start
  bool waitsEndOfFrame_ = false, waitsFixed_ = false;
  std::vector<size_t> colliderAt_;          // walk_ entries that are colliders
  std::vector<size_t> pointerAt_;           // walk_ entries that can take a pointer
  std::vector<size_t> updateAt_, fixedAt_;  // walk_ entries whose class has Update / FixedUpdate
  std::vector<Collider2D*> triggerCols_;    // reused by every physics step
  std::vector<std::pair<Ref<Component>, Ref<Component>>> overlapsNow_;
  std::vector<std::pair<size_t, bool>> drawableAt_;  // walk_ entries drawn: (index, is text)
  std::vector<std::pair<RoutineState*, std::weak_ptr<RoutineState>>> routines_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::mutex jobsMutex_;  // also guards frontend_ for Post's wake-up from other threads
  std::thread::id gameThread_ = std::this_thread::get_id();
  std::vector<std::function<void()>> jobs_, jobsRunning_;

  struct InputEvent {
    enum Type { Down, Move, Up, KeyPress } type;
    int id;
    Vec2 pos;
    Key key;
  };
  std::vector<InputEvent> inputQueue_;
  struct PointerState {
    int id;
    Vec2 pos, pressPos;
    bool down = false, dragging = false;
    Ref<Component> pressTarget, clickTarget, dragTarget, hover;
  };
  std::vector<PointerState> pointers_;
  std::vector<Key> keysThisFrame_;
  std::vector<std::pair<Vec2, Vec2>> tapsThisFrame_;  // press and release points
  Vec2 lastPointer_;
  std::vector<std::pair<Ref<Component>, Ref<Component>>> overlaps_;
  std::vector<GuiCommand> gui_;
  struct DrawItem {
    Component* c;
    Rect screen, reach;
    std::uint64_t hash;
    bool text;
    bool masked = false;  // drawn only inside `clip` (a RectMask2D above it)
    Rect clip;
  };
  std::vector<DrawItem> items_, shown_;  // this frame's drawables, the last presented ones
  // Draw's steps, in order (platform/core/draw.cpp).
  void RunGuiPass();
  void CollectDrawItems();
  std::uint64_t FrameSignature();
  bool FindChangedRegions();
  bool MergeChangedRegions();
  void Paint(bool full);
  size_t FirstShown(const Rect& area);
  void DrawOne(const DrawItem& item);
  void PaintGui();
  // Reused frame to frame, so a changing frame allocates nothing: the last frame's drawables
  // by component (sorted), which of them this frame still shows, and the regions to draw.
  std::vector<std::pair<const Component*, size_t>> before_;
  std::vector<char> kept_;
  std::vector<Rect> dirty_;
  bool lastGuiEmpty_ = true;
  bool redrawing_ = false;
  std::uint64_t lastSignature_ = 0;
  long framesDrawn_ = 0;
  long drawnFrame_ = 0;         // clock.frame of the last frame presented
  long treeChangedFrame_ = 0;   // clock.frame of the last tree change
  double restUntil_ = 0;        // clock.realtime the loop was last told it may rest until
  std::vector<double> wakeAt_;  // this frame's WakeAt calls
  int sceneJustLoaded_ = -1;
  std::uint64_t treeVersion_ = 1, walkVersion_ = 0;
};

}  // namespace engine
