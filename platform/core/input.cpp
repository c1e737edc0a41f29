// The engine's input, the fourth step of a frame: pointer and key events queued by the front end
// (or a test's finger) are delivered to the objects under them, as presses, clicks and drags.
#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace engine {

namespace {
constexpr float kDragThreshold = 10;  // window pixels before a press becomes a drag
}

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

}  // namespace engine
