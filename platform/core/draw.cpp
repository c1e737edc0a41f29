// The engine's drawing, the eighth step of a frame: what the frame shows, where it differs from
// the last frame shown, and those regions (or the whole screen) drawn anew. A frame the screen
// already shows is not drawn at all, so a still game draws nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/trace.h"
#include "platform/ui.h"

namespace engine {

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

void Engine::Draw() {
  CollectComponents();
  if (!redrawing_) RunGuiPass();
  if (!options_.draw && !redrawing_) return;

  CollectDrawItems();
  const std::uint64_t frame = FrameSignature();
  if (frame == lastSignature_) return;  // the screen already shows this frame
  const bool canKeep = lastSignature_ != 0 && gui_.empty() && lastGuiEmpty_;
  lastSignature_ = frame;
  lastGuiEmpty_ = gui_.empty();

  dirty_.clear();
  bool full = !canKeep || FindChangedRegions();
  if (!full) full = MergeChangedRegions();
  Paint(full);
  renderer().Present();
  drawnFrame_ = clock.frame;
  shown_.swap(items_);
  if (++framesDrawn_ == 1) Trace::Mark("first-frame");
}

void Engine::RunGuiPass() {
  gui_.clear();
  for (auto& ref : walk_)
    if (Component* c = ref.get(); c && c->started_ && c->isActiveAndEnabled()) c->OnGUI();
}

// What this frame shows, each drawable with the pixels it reaches and a hash of its looks.
void Engine::CollectDrawItems() {
  const float textScale = Camera::Scale();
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
}

std::uint64_t Engine::FrameSignature() {
  const Renderer& r = renderer();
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
  return frame.h;
}

// Where this frame differs from the last: drawables that moved, changed, came or went, into
// dirty_. True when the whole screen must be drawn (the drawing order changed).
bool Engine::FindChangedRegions() {
  std::vector<Rect>& dirty = dirty_;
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
    if (any && index < lastIndex) return true;  // the drawing order changed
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
  return false;
}

// A few merged regions, or the whole screen (true) when they would cover most of it anyway.
bool Engine::MergeChangedRegions() {
  std::vector<Rect>& dirty = dirty_;
  Renderer& r = renderer();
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
  return covered > 0.6f * r.width() * r.height();
}

void Engine::DrawOne(const DrawItem& it) {
  Renderer& r = renderer();
  const float textScale = Camera::Scale();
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
}

// What lies under an opaque picture that covers the whole area is not drawn (a loading
// panel over the menu, a board's background over the clear colour).
size_t Engine::FirstShown(const Rect& area) {
  Renderer& r = renderer();
  for (size_t i = items_.size(); i-- > 0;) {
    const DrawItem& it = items_[i];
    if (it.text) continue;
    auto* img = static_cast<Image*>(it.c);
    const Rect& s = it.screen;
    if (!it.masked && img->picture && !img->silhouette && !img->material && !img->preserveAspect &&
        img->color.a >= 1 && it.c->gameObject().worldRotation() == 0 && s.x <= area.x &&
        s.y <= area.y && s.x + s.w >= area.x + area.w && s.y + s.h >= area.y + area.h &&
        r.IsOpaque(img->picture))
      return i;
  }
  return 0;
}

void Engine::Paint(bool full) {
  Renderer& r = renderer();
  const Color clear{0.55f, 0.78f, 0.95f, 1};
  bool partial = !full && !dirty_.empty();
  if (partial) {
    for (auto& d : dirty_) {
      r.SetClip(nullptr);
      if (!r.BeginRegion(clear, d)) {
        partial = false;
        break;
      }
      for (size_t i = FirstShown(d); i < items_.size(); ++i)
        if (items_[i].reach.Overlaps(d)) DrawOne(items_[i]);
    }
  }
  r.SetClip(nullptr);
  if (!partial) {
    r.Begin(clear);
    const Rect canvas{0, 0, static_cast<float>(r.width()), static_cast<float>(r.height())};
    for (size_t i = FirstShown(canvas); i < items_.size(); ++i) DrawOne(items_[i]);
    r.SetClip(nullptr);
    PaintGui();
  }
}

void Engine::PaintGui() {
  Renderer& r = renderer();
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

}  // namespace engine
