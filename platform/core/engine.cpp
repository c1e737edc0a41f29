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
#include "platform/device.h"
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
  // And the system's wish for less motion is asked, in the background, long before a board:
  // asked before the window, its thread and its program held the window up (a second thread
  // also costs the display connection the reading of the keyboard's compose table).
  if (clock.frame == 1) {
    detail::SettlePrefs();
    (void)Device::ReducedMotion();
  }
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

// ---------------------------------------------------------------- input (input.cpp)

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

// ---------------------------------------------------------------- drawing (draw.cpp)

void Engine::RedrawNow() {
  WalkPass pass(walking_);
  redrawing_ = true;
  Invalidate();
  Draw();
  redrawing_ = false;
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
  return !Browser::present() && g_engine->options().canQuit;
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
GameObject* Input::ObjectAt(Vec2 screen) {
  return g_engine->Raycast(screen);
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
