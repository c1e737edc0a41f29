#include "platform/engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/analytics.h"
#include "platform/animation.h"
#include "platform/browser.h"
#include "platform/core/detail.h"
#include "platform/gui.h"
#include "platform/jobs.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "platform/ui.h"

namespace engine {

namespace {
Engine* g_engine = nullptr;
constexpr float kDragThreshold = 10;  // window pixels before a press becomes a drag
constexpr double kEpsilon = 1e-7;

// Marks a pass over the walk list, so nothing rebuilds the list under it.
struct WalkPass {
  int& depth;
  explicit WalkPass(int& d) : depth(d) { ++depth; }
  ~WalkPass() { --depth; }
};
}  // namespace

int Engine::KindsOf(const Component& c) {
  if (c.kinds_ >= 0) return c.kinds_;
  // Found once per class: components of a few classes come and go all the time (star bursts,
  // balloons). A class seen under two type_info addresses just gets two entries.
  static std::vector<std::pair<const std::type_info*, int>> known;
  const std::type_info* type = &typeid(c);
  for (auto& [t, kinds] : known)
    if (t == type) return c.kinds_ = kinds;
  const Component* p = &c;
  int k = 0;
  if (dynamic_cast<const Graphic*>(p)) k |= kGraphic;
  if (dynamic_cast<const Image*>(p)) k |= kImage;
  if (dynamic_cast<const Text*>(p)) k |= kText;
  if (dynamic_cast<const Collider2D*>(p)) k |= kCollider;
  if (dynamic_cast<const IPointerDownHandler*>(p)) k |= kPointerDown;
  if (dynamic_cast<const IPointerUpHandler*>(p)) k |= kPointerUp;
  if (dynamic_cast<const IPointerClickHandler*>(p)) k |= kPointerClick;
  if (dynamic_cast<const IBeginDragHandler*>(p)) k |= kBeginDrag;
  if (dynamic_cast<const IDragHandler*>(p)) k |= kDrag;
  if (dynamic_cast<const IEndDragHandler*>(p)) k |= kEndDrag;
  if (dynamic_cast<const IPointerEnterHandler*>(p)) k |= kPointerEnter;
  if (dynamic_cast<const IPointerExitHandler*>(p)) k |= kPointerExit;
  if (dynamic_cast<const Canvas*>(p)) k |= kCanvas;
  known.push_back({type, k});
  c.kinds_ = k;
  return k;
}

namespace detail {
namespace {
std::atomic<long> g_runs{0};
}
long RunNumber() {
  return g_runs.load(std::memory_order_acquire);
}
}  // namespace detail

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  g_engine = this;
  detail::g_runs.fetch_add(1, std::memory_order_acq_rel);
  clock.utcStart = std::chrono::system_clock::now();
  scene_ = std::make_unique<Scene>();
  active_ = scene_.get();
  persistent_.name = "DontDestroyOnLoad";
  detail::OpenServices(options_);
  nullRenderer_ = MakeNullRenderer(options_.width, options_.height, options_.pixelsPerPoint);
}

Engine::~Engine() {
  // Unload everything with the usual calls, so components can let go of what they hold.
  for (Scene* s : {active_, &persistent_}) {
    for (auto& r : s->roots) Deactivate(*r);
    auto roots = std::move(s->roots);
    s->roots.clear();
    for (auto& r : roots) DestroyNow(std::move(r));
  }
  routines_.clear();
  audio_.reset();
  detail::CloseServices();
  g_engine = nullptr;
}

Engine& Engine::current() {
  return *g_engine;
}
bool Engine::exists() {
  return g_engine != nullptr;
}

void Engine::SetFrontend(Frontend* f) {
  std::lock_guard lock(jobsMutex_);
  frontend_ = f;
}
Renderer& Engine::renderer() {
  return frontend_ ? frontend_->renderer() : *nullRenderer_;
}

void Engine::ResizeHeadless(int width, int height) {
  nullRenderer_ = MakeNullRenderer(width, height, options_.pixelsPerPoint);
  Invalidate();
}
AudioDevice& Engine::audio() {
  if (frontend_) return frontend_->audio();
  if (!audio_) audio_ = MakeMixerAudio(true);
  return *audio_;
}

void Engine::Start(int firstScene) {
  for (auto& h : hooksBefore) h();
  hooksBefore.clear();
  pendingScene = firstScene;
}

void Engine::Post(std::function<void()> job) {
  std::lock_guard lock(jobsMutex_);
  jobs_.push_back(std::move(job));
  // The game thread may be waiting for input with nothing due: the job should not wait too.
  if (std::this_thread::get_id() != gameThread_) {
    if (frontend_) frontend_->Wake();
  } else if (phase == Phase::Idle) {
    Browser::Wake();  // in a page, jobs come between frames (a download's callback)
  }
}

void Engine::Register(RoutineState* s, std::weak_ptr<RoutineState> w) {
  routines_.push_back({s, std::move(w)});
}

void Engine::ScheduleDestroy(GameObject* go) {
  destroyQueue_.push_back(Ref<GameObject>(go));
}

void Engine::EndBuild() {
  if (--building_ > 0) return;
  auto pending = std::move(pendingAwake_);
  pendingAwake_.clear();
  for (auto& ref : pending) {
    Component* c = ref.get();
    if (!c || c->awoken_ || !c->go_->activeInHierarchy()) continue;
    c->awoken_ = true;
    c->Awake();
    if (ref && c->enabled_ && !c->enableNotified_ && c->go_->activeInHierarchy()) {
      c->enableNotified_ = true;
      c->OnEnable();
    }
  }
}

namespace {
void CollectSubtree(GameObject& go, std::vector<Ref<Component>>& out, bool activeOnly) {
  if (activeOnly && !go.activeSelf()) return;
  for (auto& c : go.components()) out.emplace_back(c.get());
  for (size_t i = 0; i < go.childCount(); ++i) CollectSubtree(*go.child(i), out, activeOnly);
}
}  // namespace

void Engine::Activate(GameObject& root) {
  std::vector<Ref<Component>> list;
  CollectSubtree(root, list, true);
  for (auto& ref : list) {
    Component* c = ref.get();
    if (!c || !c->go_->activeInHierarchy()) continue;
    if (!c->awoken_) {
      if (building()) continue;  // the build wakes it
      c->awoken_ = true;
      c->Awake();
      if (!ref) continue;
    }
    if (c->enabled_ && !c->enableNotified_) {
      c->enableNotified_ = true;
      c->OnEnable();
    }
  }
}

// Everything under a root stops: its routines end and its enabled components hear OnDisable.
std::vector<Ref<Component>> Engine::StopSubtree(GameObject& root) {
  std::vector<Ref<Component>> list;
  CollectSubtree(root, list, false);
  for (auto& ref : list) {
    Component* c = ref.get();
    if (!c) continue;
    c->StopAllCoroutines();
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->OnDisable();
    }
  }
  return list;
}

void Engine::Deactivate(GameObject& root) {
  StopSubtree(root);
}

void Engine::DestroyNow(std::unique_ptr<GameObject> go) {
  auto list = StopSubtree(*go);
  for (auto& ref : list)
    if (Component* c = ref.get(); c && c->awoken_) c->OnDestroy();
  go.reset();
  TreeChanged();
}

// ---------------------------------------------------------------- the frame

void Engine::Frame(double dt) {
  constexpr double kMaxDelta = 1.0 / 3.0;
  clock.unscaledDelta = static_cast<float>(std::min(dt, kMaxDelta));
  clock.delta = clock.unscaledDelta * clock.timeScale;
  // A rest the engine allowed is no stall: game time keeps pace with real time over it (a
  // still screen had nothing to move), while each frame's delta stays capped.
  bool rested = clock.realtime + dt <= restUntil_ + kMaxDelta;
  clock.time += rested && dt > kMaxDelta ? dt * clock.timeScale : clock.delta;
  restUntil_ = 0;
  clock.realtime += dt;
  clock.frame++;
  wakeAt_.clear();

  phase = Phase::Load;
  LoadPendingScene();
  phase = Phase::Fixed;
  RunFixedSteps();
  phase = Phase::Start;
  RunStarts();
  phase = Phase::Input;
  DeliverInput();
  phase = Phase::Update;
  RunUpdates();
  RunJobs();
  phase = Phase::Routines;
  ResumeRoutines(false, false);
  phase = Phase::Destroy;
  RunDestroys();
  phase = Phase::Draw;
  {
    WalkPass pass(walking_);  // the OnGUI calls go through the walk list
    Draw();
  }
  if (sceneJustLoaded_ >= 0 && Trace::enabled())
    Trace::Mark("scene-frame " + std::to_string(sceneJustLoaded_));
  sceneJustLoaded_ = -1;
  phase = Phase::EndOfFrame;
  ResumeRoutines(true, false);
  RunDestroys();
  phase = Phase::Idle;
  // The first frame is out: what a first start has stored so far goes to disk now, in one go.
  if (clock.frame == 1) detail::SettlePrefs();
}

double Engine::SecondsUntilNeeded() {
  // A few frames at the full rate after the last change, so motion that pauses for a frame
  // (a drag between moves, an animation's still frame) keeps its pace.
  constexpr long kSettleFrames = 3;
  if (clock.frame - drawnFrame_ < kSettleFrames || clock.frame - treeChangedFrame_ < kSettleFrames)
    return 0;
  if (pendingScene >= 0 || !inputQueue_.empty() || !destroyQueue_.empty() || pointersDown() > 0)
    return 0;
  {
    std::lock_guard lock(jobsMutex_);
    if (!jobs_.empty()) return 0;
  }
  double soonest = std::numeric_limits<double>::infinity();
  for (auto& [s, weak] : routines_) {
    if (weak.expired() || s->Done()) continue;
    const Wait& w = s->wait;
    switch (w.kind) {
      case Wait::Kind::GameTime:
        if (clock.timeScale > 0)
          soonest = std::min(soonest, (w.until - clock.time) / clock.timeScale);
        break;
      case Wait::Kind::RealTime:
        soonest = std::min(soonest, w.until - clock.realtime);
        break;
      case Wait::Kind::None:
      case Wait::Kind::Routine:  // the routine waited for has a wait of its own
        break;
      default:  // a frame, the end of one, a physics step, a condition checked every frame
        return 0;
    }
  }
  for (double at : wakeAt_) soonest = std::min(soonest, at - clock.realtime);
  soonest = std::max(0.0, soonest);
  restUntil_ = clock.realtime + soonest;
  return soonest;
}

void Engine::WakeAt(double realtime) {
  wakeAt_.push_back(realtime);
}

void Engine::LoadPendingScene() {
  if (pendingScene < 0) return;
  int index = pendingScene;
  pendingScene = -1;
  auto it =
      std::find_if(builders.begin(), builders.end(), [&](auto& e) { return e.first == index; });
  if (it == builders.end()) {
    Debug::LogError("Scene " + std::to_string(index) + " is not registered");
    return;
  }
  // The old scene goes first: disabled, then destroyed.
  auto old = std::move(scene_);
  for (auto& r : old->roots) Deactivate(*r);
  auto roots = std::move(old->roots);
  old->roots.clear();
  for (auto& r : roots) DestroyNow(std::move(r));
  std::erase_if(destroyQueue_, [](auto& r) { return !r; });
  old.reset();

  scene_ = std::make_unique<Scene>();
  scene_->buildIndex = index;
  sceneJustLoaded_ = index;
  scene_->name = it->second.first;
  active_ = scene_.get();
  TreeChanged();
  buildScene_ = active_;
  BeginBuild();
  auto build = it->second.second;  // the builder may register scenes
  build();
  buildScene_ = nullptr;
  EndBuild();
  if (!hooksAfterRun) {
    hooksAfterRun = true;
    auto hooks = std::move(hooksAfter);
    hooksAfter.clear();
    for (auto& h : hooks) h();
  }
}

void Engine::Walk(GameObject& go, const std::function<void(GameObject&)>& fn) {
  if (!go.activeSelf()) return;
  fn(go);
  for (size_t i = 0; i < go.childCount(); ++i) Walk(*go.child(i), fn);
}

namespace {
void VisitAll(GameObject& go, const std::function<void(GameObject&)>& fn) {
  fn(go);
  for (size_t i = 0; i < go.childCount(); ++i) VisitAll(*go.child(i), fn);
}
}  // namespace

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) {
  for (Scene* s : {active_, &persistent_})
    for (size_t i = 0; i < s->roots.size(); ++i) VisitAll(*s->roots[i], fn);
}

GameObject* Engine::FindObject(std::string_view name) {
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& go) {
    if (!found && go.name == name && !go.destroyed()) found = &go;
  });
  return found;
}

void Engine::CollectComponents() {
  if (walkVersion_ == treeVersion_) return;  // nothing was added, moved or removed
  walkVersion_ = treeVersion_;
  walk_.clear();
  bool sorted = false;  // some subtree has a sorting order of its own
  struct Add {
    std::vector<WalkEntry>& out;
    bool& sorted;
    void operator()(GameObject& go, int order) const {
      if (!go.activeSelf() || go.destroyed()) return;
      for (auto& c : go.components())
        if (KindsOf(*c) & kCanvas)
          if (auto* canvas = static_cast<Canvas*>(c.get()); canvas->overrideSorting) {
            order = canvas->sortingOrder;
            sorted = true;
          }
      for (auto& c : go.components()) out.push_back({c.get(), order});
      for (size_t i = 0; i < go.childCount(); ++i) (*this)(*go.child(i), order);
    }
  } add{walk_, sorted};
  for (Scene* s : {active_, &persistent_})
    for (size_t i = 0; i < s->roots.size(); ++i) add(*s->roots[i], 0);
  // The kinds the frame looks for every frame, sorted out once per tree change.
  colliderAt_.clear();
  pointerAt_.clear();
  updateAt_.clear();
  fixedAt_.clear();
  drawableAt_.clear();
  for (size_t i = 0; i < walk_.size(); ++i) {
    Component* c = walk_[i].c;
    const int kinds = KindsOf(*c);
    if (kinds & kCollider) colliderAt_.push_back(i);
    if (kinds & (kGraphic | kCollider)) pointerAt_.push_back(i);
    if (c->calls_ & Component::kHasUpdate) updateAt_.push_back(i);
    if (c->calls_ & Component::kHasFixedUpdate) fixedAt_.push_back(i);
    if (kinds & kImage)
      drawableAt_.push_back({i, false});
    else if (kinds & kText)
      drawableAt_.push_back({i, true});
  }
  if (sorted)
    std::stable_sort(drawableAt_.begin(), drawableAt_.end(), [this](auto& a, auto& b) {
      return walk_[a.first].sortingOrder < walk_[b.first].sortingOrder;
    });
}

void Engine::RunFixedSteps() {
  clock.fixedAccumulator += clock.delta;
  int guard = 0;
  while (clock.fixedAccumulator + kEpsilon >= clock.fixedDelta && guard++ < 20) {
    clock.fixedAccumulator -= clock.fixedDelta;
    CollectComponents();
    {
      WalkPass pass(walking_);
      for (size_t i : fixedAt_)
        if (Component* c = ActiveAt(i); c && c->awoken_) c->FixedUpdate();
    }
    ResumeRoutines(false, true);
    CheckTriggers();
  }
  if (guard >= 20) clock.fixedAccumulator = 0;
}

void Engine::RunStarts() {
  CollectComponents();
  // Only a tree change or an enabled component can make a component due its Start.
  if (!startsPending_) return;
  startsPending_ = false;
  WalkPass pass(walking_);
  for (size_t i = 0; i < walk_.size(); ++i) {
    Component* c = ActiveAt(i);
    if (!c || c->started_ || !c->awoken_) continue;
    c->started_ = true;
    c->Start();
  }
}

void Engine::RunUpdates() {
  CollectComponents();
  WalkPass pass(walking_);
  for (size_t i : updateAt_) {
    Component* c = ActiveAt(i);
    if (c && c->started_) c->Update();
  }
}

void Engine::RunJobs() {
  {
    std::lock_guard lock(jobsMutex_);
    jobsRunning_.swap(jobs_);
  }
  for (auto& j : jobsRunning_) j();
  jobsRunning_.clear();
}

void Engine::ResumeRoutines(bool endOfFrame, bool fixed) {
  // These passes resume only their own kind of wait: with none waiting there is nothing to do.
  if (endOfFrame) {
    if (!waitsEndOfFrame_) return;
    waitsEndOfFrame_ = false;
  }
  if (fixed) {
    if (!waitsFixed_) return;
    waitsFixed_ = false;
  }
  const size_t n = routines_.size();  // routines started while resuming wait for later
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    // Most routines are not due: look at them without taking a reference (two atomic operations
    // each). Nothing runs between the check and the look, so an unexpired state is alive.
    if (routines_[i].second.expired()) continue;
    RoutineState* s = routines_[i].first;
    if (s->Done() || s->running) continue;
    std::shared_ptr<RoutineState> keep;  // held across anything that runs the game's code
    const Wait& w = s->wait;
    bool ready = false;
    switch (w.kind) {
      case Wait::Kind::None:
        ready = false;
        break;
      case Wait::Kind::EndOfFrame:
        ready = endOfFrame && clock.frame >= w.frame;
        break;
      case Wait::Kind::Fixed:
        ready = fixed;
        break;
      default:
        if (endOfFrame || fixed || clock.frame <= w.frame) break;
        switch (w.kind) {
          case Wait::Kind::Frame:
            ready = true;
            break;
          case Wait::Kind::GameTime:
            ready = clock.time + kEpsilon >= w.until;
            break;
          case Wait::Kind::RealTime:
            ready = clock.realtime + kEpsilon >= w.until;
            break;
          case Wait::Kind::Until:
            keep = routines_[i].second.lock();  // the condition may stop this very routine
            ready = w.pred && w.pred();
            break;
          case Wait::Kind::Routine: {
            auto c = w.child.lock();
            ready = !c || c->Done();
            break;
          }
          default:
            break;
        }
    }
    if (!ready || s->Done()) {
      if (!s->Done()) RoutineWaits(w.kind);  // still waiting: the pass is needed again
      continue;
    }
    // A running routine is kept alive by its resumer until it suspends, even if it stops itself.
    if (!keep) keep = routines_[i].second.lock();
    s->wait = {};
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->Done() && s->owner) std::erase(s->owner->routines_, keep);
  }
  std::erase_if(routines_, [](auto& r) { return r.second.expired(); });
}

void Engine::RunDestroys() {
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      GameObject* go = ref.get();
      if (!go) continue;
      std::unique_ptr<GameObject> owned;
      auto& v = go->parent_ ? go->parent_->children_ : go->scene_->roots;
      auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == go; });
      if (it == v.end()) continue;
      owned = std::move(*it);
      v.erase(it);
      DestroyNow(std::move(owned));
    }
  }
}

// ---------------------------------------------------------------- input

void Engine::PointerDown(int id, Vec2 s) {
  inputQueue_.push_back({InputEvent::Down, id, s, {}});
}
void Engine::PointerMove(int id, Vec2 s) {
  inputQueue_.push_back({InputEvent::Move, id, s, {}});
}
void Engine::PointerUp(int id, Vec2 s) {
  inputQueue_.push_back({InputEvent::Up, id, s, {}});
}
void Engine::KeyDown(Key k) {
  inputQueue_.push_back({InputEvent::KeyPress, 0, {}, k});
}

bool Engine::keyDown(Key k) const {
  return std::find(keysThisFrame_.begin(), keysThisFrame_.end(), k) != keysThisFrame_.end();
}

int Engine::pointersDown() const {
  return static_cast<int>(
      std::count_if(pointers_.begin(), pointers_.end(), [](auto& p) { return p.down; }));
}

bool Engine::guiTap(const Rect& r) const {
  for (auto& [down, up] : tapsThisFrame_)
    if (r.Contains(down) && r.Contains(up)) return true;
  return false;
}

Rect Engine::ScreenRectOf(const GameObject& go) const {
  return Camera::WorldToScreenRect(go.worldRect());
}

namespace {
// A card slid out of a scroller's view is not there for the finger either.
bool InsideMasks(const GameObject& go, Vec2 screen) {
  for (const GameObject* up = go.parent(); up; up = up->parent()) {
    auto* mask = up->GetComponent<RectMask2D>();
    if (mask && mask->enabled() && up->hasRect &&
        !Camera::WorldToScreenRect(up->worldRect()).Contains(screen))
      return false;
  }
  return true;
}

// Whether one pointer target is under the point.
bool TakesPointer(const Component& c, Vec2 screen, Vec2 world) {
  const GameObject& go = c.gameObject();
  if (Engine::KindsOf(c) & Engine::kGraphic)
    return static_cast<const Graphic&>(c).raycastTarget && go.hasRect &&
           Camera::WorldToScreenRect(go.worldRect()).Contains(screen) && InsideMasks(go, screen);
  // Trigger regions (a removal area around the board) never swallow touches.
  auto& col = static_cast<const Collider2D&>(c);
  return !col.isTrigger && col.WorldBounds().Contains(world);
}

void VisitTargets(GameObject& go, Vec2 screen, Vec2 world, GameObject*& hit) {
  if (!go.activeSelf() || go.destroyed()) return;
  for (auto& c : go.components())
    if (c->enabled() && (Engine::KindsOf(*c) & (Engine::kGraphic | Engine::kCollider)) &&
        TakesPointer(*c, screen, world))
      hit = &go;
  for (size_t i = 0; i < go.childCount(); ++i) VisitTargets(*go.child(i), screen, world, hit);
}
}  // namespace

GameObject* Engine::Raycast(Vec2 screen) {
  if (walking_ == 0) CollectComponents();
  if (!WalkCurrent()) return RaycastTree(screen);
  Vec2 world = Camera::ScreenToWorldPoint(screen).xy();
  // The targets in drawing order: the last one under the point is the topmost.
  for (size_t k = pointerAt_.size(); k-- > 0;) {
    Component* c = walk_[pointerAt_[k]].c;
    if (c->enabled() && !c->gameObject().destroyed() && TakesPointer(*c, screen, world))
      return &c->gameObject();
  }
  return nullptr;
}

// The same search over the tree itself, for when it changed during a pass over the walk list.
GameObject* Engine::RaycastTree(Vec2 screen) {
  GameObject* hit = nullptr;
  Vec2 world = Camera::ScreenToWorldPoint(screen).xy();
  for (Scene* s : {active_, &persistent_})
    for (size_t i = 0; i < s->roots.size(); ++i) VisitTargets(*s->roots[i], screen, world, hit);
  return hit;
}

namespace {
// The first active component of one handler kind on the object or above it.
Component* FindHandler(GameObject* go, int kind) {
  for (; go; go = go->parent()) {
    for (auto& c : go->components())
      if ((Engine::KindsOf(*c) & kind) && c->isActiveAndEnabled()) return c.get();
  }
  return nullptr;
}
template <class I>
I* As(const Ref<Component>& r) {
  Component* c = r.get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<I*>(c) : nullptr;
}
}  // namespace

void Engine::DeliverInput() {
  keysThisFrame_.clear();
  tapsThisFrame_.clear();
  auto queue = std::move(inputQueue_);
  inputQueue_.clear();
  for (auto& ev : queue) {
    if (ev.type == InputEvent::KeyPress) {
      keysThisFrame_.push_back(ev.key);
      continue;
    }
    auto it =
        std::find_if(pointers_.begin(), pointers_.end(), [&](auto& p) { return p.id == ev.id; });
    if (it == pointers_.end()) {
      PointerState fresh;
      fresh.id = ev.id;
      fresh.pos = fresh.pressPos = ev.pos;
      pointers_.push_back(fresh);
      it = pointers_.end() - 1;
    }
    PointerState& p = *it;
    PointerEvent e;
    e.pointerId = ev.id;
    e.screenPosition = ev.pos;
    e.worldPosition = Camera::ScreenToWorldPoint(ev.pos);
    e.delta = ev.pos - p.pos;
    p.pos = ev.pos;
    lastPointer_ = ev.pos;
    GameObject* hit = Raycast(ev.pos);

    // Enter / exit follow the pointer.
    Component* hover = FindHandler(hit, kPointerEnter);
    if (ev.type != InputEvent::Up && hover != p.hover.get()) {
      Ref<Component> old = p.hover;
      p.hover = Ref<Component>(hover);
      if (auto* x = dynamic_cast<IPointerExitHandler*>(old.get())) x->OnPointerExit(e);
      if (auto* n = As<IPointerEnterHandler>(p.hover)) n->OnPointerEnter(e);
    }

    switch (ev.type) {
      case InputEvent::Down: {
        p.down = true;
        p.dragging = false;
        p.pressPos = ev.pos;
        p.pressTarget = Ref<Component>(FindHandler(hit, kPointerDown));
        p.clickTarget = Ref<Component>(FindHandler(hit, kPointerClick));
        p.dragTarget = Ref<Component>(FindHandler(hit, kDrag));
        if (p.pressTarget) e.pressTarget = &p.pressTarget->gameObject();
        if (auto* d = As<IPointerDownHandler>(p.pressTarget)) d->OnPointerDown(e);
        break;
      }
      case InputEvent::Move: {
        if (!p.down) break;
        if (!p.dragging && p.dragTarget && (ev.pos - p.pressPos).length() >= kDragThreshold) {
          p.dragging = true;
          // A drag that another object takes over cancels the click.
          if (p.dragTarget.get() != p.pressTarget.get()) p.clickTarget = nullptr;
          if (auto* b = As<IBeginDragHandler>(p.dragTarget)) b->OnBeginDrag(e);
        }
        if (p.dragging)
          if (auto* d = As<IDragHandler>(p.dragTarget)) d->OnDrag(e);
        break;
      }
      case InputEvent::Up: {
        if (!p.down) break;
        p.down = false;
        if (auto* u = As<IPointerUpHandler>(p.pressTarget)) u->OnPointerUp(e);
        if (p.clickTarget && FindHandler(hit, kPointerClick) == p.clickTarget.get())
          if (auto* c = As<IPointerClickHandler>(p.clickTarget)) c->OnPointerClick(e);
        if (p.dragging)
          if (auto* d = As<IEndDragHandler>(p.dragTarget)) d->OnEndDrag(e);
        tapsThisFrame_.push_back({p.pressPos, ev.pos});
        p.pressTarget = p.clickTarget = p.dragTarget = nullptr;
        p.dragging = false;
        if (ev.id != 0) {  // a lifted finger leaves whatever it was over; the mouse stays
          Ref<Component> old = p.hover;
          p.hover = nullptr;
          if (auto* x = As<IPointerExitHandler>(old)) x->OnPointerExit(e);
        }
        break;
      }
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------- physics

void Engine::CheckTriggers() {
  CollectComponents();
  if (colliderAt_.empty() && overlaps_.empty()) return;
  auto& cols = triggerCols_;
  cols.clear();
  for (size_t i : colliderAt_) {
    if (auto* col = static_cast<Collider2D*>(ActiveAt(i))) cols.push_back(col);
  }
  auto& now = overlapsNow_;
  now.clear();
  for (auto* t : cols) {
    if (!t->isTrigger) continue;
    Rect tb = t->WorldBounds();
    for (auto* o : cols)
      if (o != t && &o->gameObject() != &t->gameObject() && tb.Overlaps(o->WorldBounds()))
        now.push_back({Ref<Component>(t), Ref<Component>(o)});
  }
  for (auto& pair : overlaps_) {
    // Named, not bound: older compilers (the browser build's) cannot capture a binding.
    auto& t = pair.first;
    auto& o = pair.second;
    if (!t || !o) continue;
    bool still = std::any_of(now.begin(), now.end(),
                             [&t = t, &o = o](auto& q) { return q.first == t && q.second == o; });
    if (still) continue;
    auto* tc = static_cast<Collider2D*>(t.get());
    auto* oc = static_cast<Collider2D*>(o.get());
    std::vector<Ref<Component>> a, b;
    for (auto& c : tc->gameObject().components()) a.emplace_back(c.get());
    for (auto& c : oc->gameObject().components()) b.emplace_back(c.get());
    for (auto& c : a)
      if (c && oc) c->OnTriggerExit2D(*oc);
    for (auto& c : b)
      if (c && t) c->OnTriggerExit2D(*tc);
  }
  overlaps_.swap(now);
}

Rect Collider2D::WorldBounds() const {
  auto& go = gameObject();
  if (go.hasRect) return go.worldRect();
  Vec3 p = go.position();
  Vec3 s = go.lossyScale();
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return {p.x - w / 2, p.y - h / 2, w, h};
}

// ---------------------------------------------------------------- drawing

namespace {
// FNV-1a over what a frame would show, so an unchanged screen is not drawn again.
struct Signature {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    if constexpr (std::is_pointer_v<T>)
      Add(reinterpret_cast<std::uintptr_t>(v));  // a picture counts by which one it is
    else
      Bytes(&v, sizeof v);
  }
  void Add(const std::string& s) {
    Add(s.size());
    Bytes(s.data(), s.size());
  }
};
}  // namespace

namespace {
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
Rect Union(const Rect& a, const Rect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}
float Area(const Rect& r) {
  return r.w * r.h;
}
// The pixels a drawable may touch: rotation swings the corners out, filtering and glyph
// overhang spill a little past the rectangle.
Rect Reach(const Rect& r, float rotation, float margin) {
  Rect out = r;
  if (rotation != 0) {
    float half = std::sqrt(r.w * r.w + r.h * r.h) / 2;
    out = {r.x + r.w / 2 - half, r.y + r.h / 2 - half, 2 * half, 2 * half};
  }
  return {out.x - margin, out.y - margin, out.w + 2 * margin, out.h + 2 * margin};
}
}  // namespace

void Engine::RedrawNow() {
  WalkPass pass(walking_);
  redrawing_ = true;
  Invalidate();
  Draw();
  redrawing_ = false;
}

void Engine::Draw() {
  CollectComponents();
  if (!redrawing_) {
    gui_.clear();
    for (auto& ref : walk_)
      if (Component* c = ref.get(); c && c->started_ && c->isActiveAndEnabled()) c->OnGUI();
  }
  if (!options_.draw && !redrawing_) return;

  Renderer& r = renderer();
  const float textScale = Camera::Scale();
  // What this frame shows, each drawable with the pixels it reaches and a hash of its looks.
  items_.clear();
  for (auto [at, isText] : drawableAt_) {
    Component* c = walk_[at].get();
    if (!c || !c->enabled() || !c->gameObject().hasRect || !c->gameObject().activeInHierarchy())
      continue;
    GameObject& go = c->gameObject();
    Signature sig;
    Rect screen = ScreenRectOf(go);
    float rotation = go.worldRotation();
    sig.Add(screen);
    sig.Add(rotation);
    if (!isText) {
      auto* img = static_cast<Image*>(c);
      sig.Add(img->color);
      sig.Add(img->picture.get());
      sig.Add(img->silhouette);
      sig.Add(img->preserveAspect);
      sig.Add(img->material ? img->material->shader : std::string());
      items_.push_back({c, screen, Reach(screen, rotation, 2), sig.h, false});
    } else {
      auto* txt = static_cast<Text*>(c);
      sig.Add(txt->text);
      sig.Add(txt->fontSize);
      sig.Add(txt->color);
      sig.Add(txt->alignment);
      sig.Add(txt->wrap);
      float overhang = txt->fontSize * textScale * std::fabs(go.lossyScale().y) * 0.6f + 2;
      items_.push_back({c, screen, Reach(screen, 0, overhang), sig.h, true});
    }
    DrawItem& item = items_.back();
    for (GameObject* up = go.parent(); up; up = up->parent()) {
      auto* mask = up->GetComponent<RectMask2D>();
      if (!mask || !mask->enabled() || !up->hasRect) continue;
      Rect m = ScreenRectOf(*up);
      if (item.masked) m = Intersect(m, item.clip);
      item.masked = true;
      item.clip = m;
    }
    if (item.masked) {
      item.reach = Intersect(item.reach, item.clip);
      Signature clipped{item.hash};
      clipped.Add(item.clip);
      item.hash = clipped.h;
    }
  }
  Signature frame;
  frame.Add(r.width());
  frame.Add(r.height());
  for (auto& it : items_) {
    frame.Add(it.c);
    frame.Add(it.hash);
  }
  for (auto& g : gui_) {
    frame.Add(g.kind);
    frame.Add(g.rect);
    frame.Add(g.picture.get());
    frame.Add(g.color);
    frame.Add(g.text);
    frame.Add(g.size);
  }
  if (frame.h == lastSignature_) return;  // the screen already shows this frame
  const bool canKeep = lastSignature_ != 0 && gui_.empty() && lastGuiEmpty_;
  lastSignature_ = frame.h;
  lastGuiEmpty_ = gui_.empty();

  // Where this frame differs from the last: drawables that moved, changed, came or went.
  std::vector<Rect>& dirty = dirty_;
  dirty.clear();
  bool full = !canKeep;
  if (!full) {
    auto& before = before_;
    before.clear();
    for (size_t i = 0; i < shown_.size(); ++i) before.emplace_back(shown_[i].c, i);
    std::sort(before.begin(), before.end());
    kept_.assign(shown_.size(), 0);
    size_t lastIndex = 0;
    bool any = false;
    for (auto& it : items_) {
      auto found = std::lower_bound(before.begin(), before.end(),
                                    std::pair<const Component*, size_t>{it.c, 0});
      if (found == before.end() || found->first != it.c) {
        dirty.push_back(it.reach);
        continue;
      }
      const size_t index = found->second;
      const DrawItem* old = &shown_[index];
      if (any && index < lastIndex) {
        full = true;  // the drawing order changed
        break;
      }
      any = true;
      lastIndex = index;
      if (old->hash != it.hash) {
        dirty.push_back(old->reach);
        dirty.push_back(it.reach);
      }
      kept_[index] = 1;
    }
    for (size_t i = 0; i < shown_.size(); ++i)
      if (!kept_[i]) dirty.push_back(shown_[i].reach);  // gone from the screen
  }
  // A few merged regions, or the whole screen when they would cover most of it anyway.
  if (!full) {
    const Rect screenRect{0, 0, static_cast<float>(r.width()), static_cast<float>(r.height())};
    auto onScreen = [&](Rect& d) {
      float x0 = std::max(d.x, 0.f), y0 = std::max(d.y, 0.f);
      float x1 = std::min(d.x + d.w, screenRect.w), y1 = std::min(d.y + d.h, screenRect.h);
      d = {x0, y0, x1 - x0, y1 - y0};
      return d.w <= 0 || d.h <= 0;
    };
    std::erase_if(dirty, onScreen);  // what moved off screen needs no drawing
    // Merge the pair that wastes least while pairs overlap or sit close, or while there are
    // more regions than are worth a pass each.
    while (dirty.size() > 1) {
      size_t bi = 0, bj = 1;
      float best = 1e30f;
      for (size_t i = 0; i < dirty.size(); ++i)
        for (size_t j = i + 1; j < dirty.size(); ++j) {
          float waste = Area(Union(dirty[i], dirty[j])) - Area(dirty[i]) - Area(dirty[j]);
          if (dirty[i].Overlaps(dirty[j])) waste = -1;
          if (waste < best) best = waste, bi = i, bj = j;
        }
      float both = Area(dirty[bi]) + Area(dirty[bj]);
      if (best > 0.25f * both && dirty.size() <= 8) break;
      dirty[bi] = Union(dirty[bi], dirty[bj]);
      dirty.erase(dirty.begin() + static_cast<long>(bj));
    }
    float covered = 0;
    for (auto& d : dirty) covered += Area(d);
    if (covered > 0.6f * r.width() * r.height()) full = true;
  }

  const Color clear{0.55f, 0.78f, 0.95f, 1};
  auto drawItem = [&](const DrawItem& it) {
    GameObject& go = it.c->gameObject();
    r.SetClip(it.masked ? &it.clip : nullptr);
    if (it.text) {
      r.DrawText(*static_cast<Text*>(it.c), it.screen, textScale * std::fabs(go.lossyScale().y));
      return;
    }
    auto* img = static_cast<Image*>(it.c);
    // An image fitted to a picture, or drawn as its shape, shows nothing while it has none (a
    // picture missing from the assets leaves a gap, not a white box); any other is a panel of
    // its colour.
    if (img->type == ImageType::Sliced && img->picture && !img->silhouette) {
      // Nine plain pictures, so every renderer draws a sliced panel the same way.
      for (auto& piece : img->Slices(it.screen, textScale * std::fabs(go.lossyScale().y)))
        r.DrawPicture(*piece.picture, piece.screen, img->color);
    } else if (img->picture)
      r.DrawImage(*img, it.screen, go.worldRotation());
    else if (!img->silhouette && !img->preserveAspect)
      r.DrawRect(it.screen, img->color);
  };
  // What lies under an opaque picture that covers the whole area is not drawn (a loading
  // panel over the menu, a board's background over the clear colour).
  auto firstShown = [&](const Rect& area) -> size_t {
    for (size_t i = items_.size(); i-- > 0;) {
      const DrawItem& it = items_[i];
      if (it.text) continue;
      auto* img = static_cast<Image*>(it.c);
      const Rect& s = it.screen;
      if (!it.masked && img->picture && !img->silhouette && !img->material &&
          !img->preserveAspect && img->color.a >= 1 && it.c->gameObject().worldRotation() == 0 &&
          s.x <= area.x && s.y <= area.y && s.x + s.w >= area.x + area.w &&
          s.y + s.h >= area.y + area.h && r.IsOpaque(img->picture))
        return i;
    }
    return 0;
  };
  bool partial = !full && !dirty.empty();
  if (partial) {
    for (auto& d : dirty) {
      r.SetClip(nullptr);
      if (!r.BeginRegion(clear, d)) {
        partial = false;
        break;
      }
      for (size_t i = firstShown(d); i < items_.size(); ++i)
        if (items_[i].reach.Overlaps(d)) drawItem(items_[i]);
    }
  }
  r.SetClip(nullptr);
  if (!partial) {
    r.Begin(clear);
    const Rect canvas{0, 0, static_cast<float>(r.width()), static_cast<float>(r.height())};
    for (size_t i = firstShown(canvas); i < items_.size(); ++i) drawItem(items_[i]);
    r.SetClip(nullptr);
    for (auto& g : gui_) {
      switch (g.kind) {
        case GuiCommand::Texture:
          r.DrawPicture(*g.picture, g.rect, g.color);
          break;
        case GuiCommand::Fill:
          r.DrawRect(g.rect, g.color);
          break;
        case GuiCommand::Label:
          r.DrawLabel(g.rect, g.text, g.size, g.color);
          break;
      }
    }
  }
  r.Present();
  drawnFrame_ = clock.frame;
  shown_.swap(items_);
  if (++framesDrawn_ == 1) Trace::Mark("first-frame");
}

// ---------------------------------------------------------------- dump

std::string Engine::DumpScene() {
  using nlohmann::json;
  json objects = json::array();
  ForEachObject([&](GameObject& go) {
    if (go.destroyed()) return;
    json o;
    o["name"] = go.name;
    o["path"] = go.path();
    o["active"] = go.activeInHierarchy();
    Vec3 p = go.position();
    o["position"] = {p.x, p.y, p.z};
    if (go.hasRect) {
      Vec2 s = go.size();
      o["size"] = {s.x, s.y};
      Rect r = ScreenRectOf(go);
      o["screen"] = {r.x, r.y, r.w, r.h};
    }
    json comps = json::array();
    for (auto& c : go.components()) {
      comps.push_back(c->TypeName());
      if (auto* t = dynamic_cast<Text*>(c.get())) o["text"] = t->text;
      if (auto* i = dynamic_cast<Image*>(c.get()); i && i->picture) o["picture"] = i->picture->path;
    }
    o["components"] = comps;
    objects.push_back(o);
  });
  json doc;
  doc["scene"] = active_->buildIndex;
  doc["objects"] = objects;
  // Names and texts come from assets and may not be UTF-8: such bytes are written as U+FFFD
  // rather than losing the whole dump.
  return doc.dump(1, ' ', false, json::error_handler_t::replace);
}

// ---------------------------------------------------------------- statics

double Time::time() {
  return g_engine->clock.time;
}
double Time::realtimeSinceStartup() {
  return g_engine->clock.realtime;
}
float Time::deltaTime() {
  return g_engine->clock.delta;
}
float Time::unscaledDeltaTime() {
  return g_engine->clock.unscaledDelta;
}
float Time::timeScale() {
  return g_engine->clock.timeScale;
}
void Time::SetTimeScale(float s) {
  g_engine->clock.timeScale = std::max(0.f, s);
}
float Time::fixedDeltaTime() {
  return g_engine->clock.fixedDelta;
}
long Time::frameCount() {
  return g_engine->clock.frame;
}

void Application::SetTargetFrameRate(int fps) {
  g_engine->clock.targetFps = fps;
}
int Application::targetFrameRate() {
  return g_engine->clock.targetFps;
}
bool Application::canQuit() {
  return !Browser::present();
}
void Application::Quit() {
  // A page that stopped its loop would only freeze: the tab stays open whatever it does.
  if (canQuit()) g_engine->quit = true;
}
bool Application::quitRequested() {
  return g_engine->quit;
}
bool Application::isVisible() {
  return g_engine->visible;
}

void MainThread::Post(std::function<void()> job) {
  g_engine->Post(std::move(job));
}
bool MainThread::IsGameThread() {
  return g_engine && g_engine->onGameThread();
}
void RuntimeHooks::BeforeSceneLoad(std::function<void()> h) {
  g_engine->hooksBefore.push_back(std::move(h));
}
void RuntimeHooks::AfterSceneLoad(std::function<void()> h) {
  g_engine->hooksAfter.push_back(std::move(h));
}

Vec2 Input::mousePosition() {
  return g_engine->pointerPosition();
}
bool Input::GetKeyDown(Key k) {
  return g_engine->keyDown(k);
}
int Input::touchCount() {
  return g_engine->pointersDown();
}

int Screen::width() {
  return g_engine->renderer().width();
}
int Screen::height() {
  return g_engine->renderer().height();
}
float Screen::dpi() {
  return g_engine->renderer().dpi();
}
float Screen::pixelsPerPoint() {
  return g_engine->renderer().pixelsPerPoint();
}

namespace {
struct View {
  float scale, ox, oy;
};
View CurrentView() {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Vec2 ref = Camera::ReferenceSize();
  float s = std::min(w / ref.x, h / ref.y);
  return {s, (w - ref.x * s) / 2, (h - ref.y * s) / 2};
}
}  // namespace

bool Camera::Portrait() {
  return Screen::height() > Screen::width();
}
Vec2 Camera::ReferenceSize() {
  return Portrait() ? Vec2{kReferenceHeight, kReferenceWidth}
                    : Vec2{kReferenceWidth, kReferenceHeight};
}
float Camera::Scale() {
  return CurrentView().scale;
}

Vec3 Camera::ScreenToWorldPoint(Vec2 p) {
  View v = CurrentView();
  Vec2 ref = ReferenceSize();
  return {(p.x - v.ox) / v.scale - ref.x / 2, ref.y / 2 - (p.y - v.oy) / v.scale, 0};
}
Vec2 Camera::WorldToScreenPoint(Vec3 w) {
  View v = CurrentView();
  Vec2 ref = ReferenceSize();
  return {v.ox + (w.x + ref.x / 2) * v.scale, v.oy + (ref.y / 2 - w.y) * v.scale};
}
Rect Camera::ScreenWorldRect() {
  View v = CurrentView();
  float w = static_cast<float>(Screen::width()) / v.scale,
        h = static_cast<float>(Screen::height()) / v.scale;
  return {-w / 2, -h / 2, w, h};
}

Rect Camera::WorldToScreenRect(const Rect& r) {
  Vec2 tl = WorldToScreenPoint({r.x, r.y + r.h, 0});
  View v = CurrentView();
  return {tl.x, tl.y, r.w * v.scale, r.h * v.scale};
}

void GUI::DrawTexture(const Rect& s, const PictureRef& p, Color tint) {
  if (p) g_engine->AddGui({Engine::GuiCommand::Texture, s, p, tint, {}, 0});
}
void GUI::DrawRect(const Rect& s, Color c) {
  g_engine->AddGui({Engine::GuiCommand::Fill, s, nullptr, c, {}, 0});
}
void GUI::Label(const Rect& s, std::string_view text, int size, Color c) {
  g_engine->AddGui({Engine::GuiCommand::Label, s, nullptr, c, std::string(text), size});
}
bool GUI::Button(const Rect& s) {
  return g_engine->guiTap(s);
}

// ---------------------------------------------------------------- routines glue

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogException(std::string("Routine: ") + e.what());
  } catch (...) {
    Debug::LogException("Routine: unknown exception");
  }
}

void RoutineHandle::await_suspend(Routine::Handle h) {
  Wait w(Wait::Kind::Routine);
  w.child = s_;
  detail::Suspend(h, std::move(w));
}

namespace detail {
void Suspend(Routine::Handle h, Wait w) {
  w.frame = g_engine->clock.frame;
  g_engine->RoutineWaits(w.kind);
  if (w.kind == Wait::Kind::EndOfFrame && g_engine->phase == Engine::Phase::EndOfFrame) w.frame++;
  h.promise().state->wait = std::move(w);
}
double GameTime() {
  return g_engine->clock.time;
}
double RealTime() {
  return g_engine->clock.realtime;
}
}  // namespace detail

}  // namespace engine
