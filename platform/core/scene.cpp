/*
 * Keeps the tree of objects, the waking of their components, and the coroutines those components
 * run. A unique_ptr in the parent's children_ or in a scene's roots owns each object, and parent_
 * and scene_ mirror that place, so moves change both. Active and destroyed states are cached per
 * object and pushed down by RefreshHierarchy, which must run before the engine is told of a
 * change. World position, scale and rotation are not cached but worked out from local values along
 * the parent chain. Destroying an object or loading a scene only records a request with the
 * engine.
 */
#include "platform/scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace engine {

// ---------------------------------------------------------------- Component

Component::~Component() = default;

// enableNotified_ pairs the hooks: OnDisable follows only an OnEnable that was sent. Before Awake,
// or under an inactive object, just the flag changes. It is set before the hook runs, so a hook
// that calls back in here sees the new state.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (on) Engine::current().ComponentEnabled();
  if (!awoken_ || !go_->activeInHierarchy()) return;
  if (on && !enableNotified_) {
    enableNotified_ = true;
    OnEnable();
  } else if (!on && enableNotified_) {
    enableNotified_ = false;
    OnDisable();
  }
}

// Release() takes the coroutine frame out of r, so the path that refuses to start must destroy it
// by hand.
RoutineHandle Component::StartCoroutine(Routine r) {
  auto h = r.Release();
  if (!go_->activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because " + go_->name + " is inactive");
    h.destroy();
    return {};
  }
  // This local reference keeps the state alive through resume(), even if the body stops its own
  // routine and so empties it from routines_.
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->owner = this;
  h.promise().state = s.get();
  routines_.push_back(s);
  Engine::current().Register(s.get(), s);
  // Runs at once, up to its first wait.
  s->running = true;
  s->handle.resume();
  s->running = false;
  // A routine that ended without waiting leaves the list here.
  if (s->Done()) std::erase(routines_, s);
  return RoutineHandle(s);
}

// The handle holds only a weak reference, so stopping a routine whose state is gone does nothing.
// The entry is erased from the list of the component that started it, which need not be this one.
void Component::StopCoroutine(const RoutineHandle& h) {
  auto s = h.state().lock();
  if (!s || !s->owner) return;
  s->stopped = true;
  std::erase(s->owner->routines_, s);
}

void Component::StopAllCoroutines() {
  for (auto& s : routines_) s->stopped = true;
  // Moved to a local so the references drop when routines_ is already empty. Code run by their
  // release can then touch routines_ without meeting a half-cleared list.
  auto doomed = std::move(routines_);
  routines_.clear();
  // A routine that is running right now is kept alive by its resumer until it suspends.
}

// Cuts the demangled name after its last "::", so engine::Button gives Button. If demangling
// fails, the mangled name is used. The demangler allocates its buffer with malloc, hence free,
// which accepts null.
std::string Component::TypeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = (status == 0 && d) ? d : mangled;
  std::free(d);
  auto pos = name.rfind("::");
  return pos == std::string::npos ? name : name.substr(pos + 2);
}

// ---------------------------------------------------------------- GameObject

GameObject::~GameObject() = default;

// A child gets parent_ and no scene_; a root gets the build target as its scene_. The child is
// refreshed because its parent may be inactive or marked for destruction. The tree owns the
// returned object.
GameObject& GameObject::Create(std::string name, GameObject* parent) {
  auto& eng = Engine::current();
  std::unique_ptr<GameObject> go(new GameObject());
  GameObject* raw = go.get();
  raw->name = std::move(name);
  if (parent) {
    raw->parent_ = parent;
    raw->RefreshHierarchy();
    parent->children_.push_back(std::move(go));
    eng.TreeChanged();
  } else {
    Scene* s = eng.buildTarget();
    raw->scene_ = s;
    s->roots.push_back(std::move(go));
    eng.TreeChanged();
  }
  return *raw;
}

// While the engine is building, Attach queues components instead of waking them, so t.build can
// fill in the object and its children before any Awake sees them.
GameObject& GameObject::Instantiate(const ObjectTemplate& t, GameObject* parent) {
  auto& eng = Engine::current();
  eng.BeginBuild();
  GameObject& go = Create(t.name, parent);
  if (t.build) t.build(go);
  eng.EndBuild();
  return go;
}

// Only marks the object and its descendants; it stays in its owner's list after this returns. A
// null or already marked object is ignored.
void GameObject::Destroy(GameObject* go) {
  if (!go || go->pendingDestroy_) return;
  go->pendingDestroy_ = true;
  go->RefreshHierarchy();
  Engine::current().TreeChanged();  // it leaves the walk list
  Engine::current().ScheduleDestroy(go);
}

void GameObject::DontDestroyOnLoad(GameObject& go) {
  auto& eng = Engine::current();
  if (go.parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + go.name);
    return;
  }
  Scene* from = go.scene_;
  Scene* to = &eng.persistentScene();
  if (from == to || !from) return;
  auto it =
      std::find_if(from->roots.begin(), from->roots.end(), [&](auto& p) { return p.get() == &go; });
  if (it == from->roots.end()) return;
  // Only the unique_ptr moves, so pointers to the object stay good. The two lists are known to
  // differ here, so growing one leaves the iterator into the other valid.
  to->roots.push_back(std::move(*it));
  eng.TreeChanged();
  from->roots.erase(it);
  go.scene_ = to;
}

// Gives the first active match in the engine's walk order, or null. The walk cannot be cut short,
// so found guards against later matches.
GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  Engine::current().ForEachObject([&](GameObject& go) {
    if (!found && go.tag == tag && go.activeInHierarchy() && !go.destroyed()) found = &go;
  });
  return found;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->go_ = this;
  components_.push_back(std::move(c));
  auto& eng = Engine::current();
  eng.TreeChanged();
  if (eng.building()) {
    eng.Pending(raw);
    return;
  }
  if (!activeInHierarchy()) return;  // woken when it first becomes active
  // Awake may remove this component, disable it or deactivate the object, so all of that is
  // checked again afterwards. As awoken_ is already true, SetEnabled inside Awake may have sent
  // OnEnable itself; enableNotified_ prevents a second one.
  Ref<Component> alive(raw);
  raw->awoken_ = true;
  raw->Awake();
  if (alive && raw->enabled_ && !raw->enableNotified_ && activeInHierarchy()) {
    raw->enableNotified_ = true;
    raw->OnEnable();
  }
}

// Matches direct children by name, one path part per level, inactive ones included. If the rest of
// the path fails under one child, later siblings of the same name are tried.
GameObject* GameObject::Find(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& c : children_) {
    if (c->name != head) continue;
    if (slash == std::string_view::npos) return c.get();
    if (auto* f = c->Find(path.substr(slash + 1))) return f;
  }
  return nullptr;
}

void GameObject::SetParent(GameObject* p, bool worldPositionStays) {
  if (p == parent_) return;
  for (GameObject* a = p; a; a = a->parent_)
    if (a == this) return;  // no cycles
  // Read before any link changes, as it depends on the old parent.
  Vec3 world = position();
  Scene* scene = nullptr;
  std::unique_ptr<GameObject> self;
  // Takes ownership out of the old list into self, so erasing the entry does not delete the
  // object.
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    auto it = std::find_if(v.begin(), v.end(), [&](auto& q) { return q.get() == this; });
    if (it != v.end()) {
      self = std::move(*it);
      v.erase(it);
    }
  };
  if (parent_) {
    take(parent_->children_);
  } else if (scene_) {
    scene = scene_;
    take(scene_->roots);
  }
  if (!self) return;
  bool wasActive = activeInHierarchy();
  if (p) {
    parent_ = p;
    scene_ = nullptr;
    p->children_.push_back(std::move(self));
  } else {
    // A root given null returned at the top, so only a former child gets here, and it joins the
    // build target's scene.
    if (!scene) scene = Engine::current().buildTarget();
    parent_ = nullptr;
    scene_ = scene;
    scene->roots.push_back(std::move(self));
  }
  RefreshHierarchy();
  Engine::current().TreeChanged();
  // Only the position is kept: local rotation and scale stay as they are, so their world values
  // may change with the new parent.
  if (worldPositionStays) SetPosition(world);
  bool nowActive = activeInHierarchy();
  // Comes last, so whatever the engine does in response sees the final links, flags and position.
  if (wasActive && !nowActive) Engine::current().Deactivate(*this);
  if (!wasActive && nowActive) Engine::current().Activate(*this);
}

void GameObject::SetAsLastSibling() {
  auto& v = parent_ ? parent_->children_ : scene_->roots;
  auto it = std::find_if(v.begin(), v.end(), [&](auto& q) { return q.get() == this; });
  if (it == v.end()) return;
  // Moves this one to the end and keeps the order of the rest: A B C with A moved becomes B C A.
  std::rotate(it, it + 1, v.end());
  Engine::current().TreeChanged();
}

size_t GameObject::siblingIndex() const {
  auto& v = parent_ ? parent_->children_ : scene_->roots;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return i;
  return 0;
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name : name;
}

// Reads the parent's cached flags, so they must be right already; going from parent to child
// ensures that for the whole subtree.
void GameObject::RefreshHierarchy() {
  activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
  destroyedInHierarchy_ = pendingDestroy_ || (parent_ && parent_->destroyedInHierarchy_);
  for (auto& c : children_) c->RefreshHierarchy();
}

// Under an inactive parent only the object's own flag changes: was and now are both false, and the
// engine is asked neither to activate nor to deactivate.
void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  bool was = activeInHierarchy();
  active_ = on;
  RefreshHierarchy();
  Engine::current().TreeChanged();
  bool now = activeInHierarchy();
  if (was && !now) Engine::current().Deactivate(*this);
  if (!was && now) Engine::current().Activate(*this);
}

namespace {
// Counterclockwise with y up: (1, 0) by 90 degrees gives about (0, 1). Zero returns early and
// keeps v exact.
Vec2 Rotate(Vec2 v, float deg) {
  if (deg == 0) return v;
  float r = deg * std::numbers::pi_v<float> / 180.f;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Vec3 GameObject::position() const {
  if (!parent_) return localPosition;
  // pos = pos(parent) + Rotate(local * lossyScale(parent), worldRotation(parent)), unrolled from
  // the root down instead of recursing: the same operations in the same order.
  constexpr int kMaxDepth = 16;
  // Runs from this object at 0 to the root at n - 1. A chain of more than 16 objects goes to
  // PositionRecursive.
  const GameObject* chain[kMaxDepth];
  int n = 0;
  for (const GameObject* g = this; g; g = g->parent_) {
    if (n == kMaxDepth) return PositionRecursive();
    chain[n++] = g;
  }
  Vec3 p = chain[n - 1]->localPosition;
  // With a parent at (10, 0), scale 2 and rotation 90, a child at local (3, 0) scales to (6, 0),
  // turns to (0, 6) and lands at (10, 6).
  for (int k = n - 2; k >= 0; --k) {
    const GameObject* parent = chain[k + 1];
    const Vec3& local = chain[k]->localPosition;
    Vec3 ps = parent->lossyScale();
    Vec2 r = Rotate({local.x * ps.x, local.y * ps.y}, parent->worldRotation());
    p = {p.x + r.x, p.y + r.y, p.z + local.z * ps.z};
  }
  return p;
}

Vec3 GameObject::PositionRecursive() const {
  if (!parent_) return localPosition;
  Vec3 ps = parent_->lossyScale();
  Vec2 local{localPosition.x * ps.x, localPosition.y * ps.y};
  Vec2 r = Rotate(local, parent_->worldRotation());
  Vec3 pp = parent_->PositionRecursive();
  return {pp.x + r.x, pp.y + r.y, pp.z + localPosition.z * ps.z};
}

// Undoes position() in reverse order: subtract the parent's position, turn back, then divide by
// scale. An axis with zero scale cannot be undone and gets 0.
void GameObject::SetPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  Vec3 pp = parent_->position();
  Vec3 ps = parent_->lossyScale();
  Vec2 d = Rotate({world.x - pp.x, world.y - pp.y}, -parent_->worldRotation());
  localPosition = {ps.x != 0 ? d.x / ps.x : 0, ps.y != 0 ? d.y / ps.y : 0,
                   ps.z != 0 ? (world.z - pp.z) / ps.z : 0};
}

Vec3 GameObject::lossyScale() const {
  Vec3 s = localScale;
  for (const GameObject* g = parent_; g; g = g->parent_)
    s = {s.x * g->localScale.x, s.y * g->localScale.y, s.z * g->localScale.z};
  return s;
}

// A plain sum in degrees, not wrapped: 350 and 20 give 370.
float GameObject::worldRotation() const {
  float r = 0;
  for (const GameObject* g = this; g; g = g->parent_) r += g->localRotation;
  return r;
}

// With split anchors, sizeDelta is added to the anchored share of the parent: a parent 200 wide,
// anchors 0 to 1 and sizeDelta -20 give 180.
Vec2 GameObject::size() const {
  if (anchorMin == anchorMax || !parent_) return sizeDelta;
  Vec2 ps = parent_->size();
  return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
          ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

// Rotation is left out, and fabs keeps the size positive for mirrored objects. At x 100, width 40
// and pivot 0.5, the left edge is 80.
Rect GameObject::worldRect() const {
  Vec3 p = position();
  Vec3 s = lossyScale();
  Vec2 sz = size();
  float w = sz.x * std::fabs(s.x), h = sz.y * std::fabs(s.y);
  return {p.x - w * pivot.x, p.y - h * pivot.y, w, h};
}

// ---------------------------------------------------------------- SceneManager

void SceneManager::Register(int buildIndex, std::string name, Builder build) {
  auto& b = Engine::current().builders;
  // Registering an index again replaces its entry.
  std::erase_if(b, [&](auto& e) { return e.first == buildIndex; });
  b.push_back({buildIndex, {std::move(name), std::move(build)}});
}

// Only notes the request; a later one made before the engine takes it up overwrites it.
void SceneManager::LoadScene(int buildIndex) {
  auto& eng = Engine::current();
  eng.pendingScene = buildIndex;
  if (Trace::enabled()) Trace::Mark("load-request " + std::to_string(buildIndex));
}

// An unknown name logs an error and leaves any earlier request in place.
void SceneManager::LoadScene(std::string_view name) {
  auto& eng = Engine::current();
  for (auto& [index, entry] : eng.builders) {
    if (entry.first == name) {
      eng.pendingScene = index;
      return;
    }
  }
  Debug::LogError("Scene '" + std::string(name) + "' is not registered");
}

int SceneManager::activeSceneIndex() {
  return Engine::current().activeScene().buildIndex;
}
std::string SceneManager::activeSceneName() {
  return Engine::current().activeScene().name;
}

}  // namespace engine
