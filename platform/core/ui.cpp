#include "platform/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine.h"
#include "platform/time.h"

namespace engine {

void Image::SetNativeSize() {
  if (picture)
    gameObject().SetSize(
        {static_cast<float>(picture->layoutWidth()), static_cast<float>(picture->layoutHeight())});
}

namespace {
// A rectangle of a picture's pixels as a picture of its own.
PictureRef Cut(const Picture& p, int x, int y, int w, int h) {
  auto out = std::make_shared<Picture>();
  out->width = w;
  out->height = h;
  out->path = p.path;
  out->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int row = 0; row < h; ++row)
    std::copy_n(p.rgba.data() + (static_cast<size_t>(y + row) * p.width + x) * 4,
                static_cast<size_t>(w) * 4, out->rgba.data() + static_cast<size_t>(row) * w * 4);
  return out;
}

bool Same(const Border& a, const Border& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

std::vector<Image::Slice> Image::Slices(const Rect& screen, float scale) const {
  std::vector<Slice> out;
  if (!picture || picture->width <= 0 || picture->height <= 0 ||
      picture->rgba.size() < static_cast<size_t>(picture->width) * picture->height * 4)
    return out;
  const Picture& p = *picture;
  // Edges in the pixels kept (a small window keeps fewer than the file has; the border is the
  // file's), never more than the picture holds.
  const float keptX = p.fileWidth > 0 ? static_cast<float>(p.width) / p.fileWidth : 1.f;
  const float keptY = p.fileHeight > 0 ? static_cast<float>(p.height) / p.fileHeight : 1.f;
  auto edge = [](float v, int limit) {
    return std::clamp(static_cast<int>(std::lround(v)), 0, limit);
  };
  int l = edge(border.left * keptX, p.width), r = edge(border.right * keptX, p.width - l);
  int t = edge(border.top * keptY, p.height), b = edge(border.bottom * keptY, p.height - t);
  const int xs[4] = {0, l, p.width - r, p.width}, ys[4] = {0, t, p.height - b, p.height};
  if (slicedFrom_ != picture || !Same(slicedBorder_, border)) {
    pieces_.assign(9, nullptr);
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        int w = xs[col + 1] - xs[col], h = ys[row + 1] - ys[row];
        if (w > 0 && h > 0) pieces_[row * 3 + col] = Cut(p, xs[col], ys[row], w, h);
      }
    slicedFrom_ = picture;
    slicedBorder_ = border;
  }
  // Corners at their own size, shrunk together when the rectangle cannot hold two.
  // On the screen the corners are as large as the file's.
  const float lf = l / keptX, rf = r / keptX, tf = t / keptY, bf = b / keptY;
  float kx = std::min(1.f, lf + rf > 0 ? screen.w / ((lf + rf) * scale) : 1.f);
  float ky = std::min(1.f, tf + bf > 0 ? screen.h / ((tf + bf) * scale) : 1.f);
  float k = std::min(kx, ky) * scale;
  // Whole pixels, so neighbouring pieces meet without a seam or an overlap.
  const float sx[4] = {std::round(screen.x), std::round(screen.x + lf * k),
                       std::round(screen.x + screen.w - rf * k), std::round(screen.x + screen.w)};
  const float sy[4] = {std::round(screen.y), std::round(screen.y + tf * k),
                       std::round(screen.y + screen.h - bf * k), std::round(screen.y + screen.h)};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const PictureRef& piece = pieces_[row * 3 + col];
      Rect at{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      if (piece && at.w > 0 && at.h > 0) out.push_back({piece, at});
    }
  return out;
}

std::vector<CharBox> LayoutText(const Text& label) {
  return Engine::current().renderer().Layout(label);
}

// ---------------------------------------------------------------- CoverScreen

void CoverScreen::Fit() {
  GameObject& go = gameObject();
  Rect world = Camera::ScreenWorldRect();
  Vec3 scale = go.lossyScale();
  float w = world.w / std::max(1e-6f, std::fabs(scale.x));
  float h = world.h / std::max(1e-6f, std::fabs(scale.y));
  auto* image = GetComponent<Image>();
  if (keepAspect && image && image->picture && image->picture->width > 0 &&
      image->picture->height > 0) {
    float aspect = static_cast<float>(image->picture->width) / image->picture->height;
    if (w / h > aspect)
      h = w / aspect;
    else
      w = h * aspect;
  }
  if (go.size().x != w || go.size().y != h) go.SetSize({w, h});
}

// ---------------------------------------------------------------- PortraitLayout

void PortraitLayout::Awake() {
  GameObject& go = gameObject();
  widePosition_ = go.localPosition;
  wideSize_ = go.size();
  wideScale_ = go.localScale;
  saved_ = true;
  Apply();
}

void PortraitLayout::Apply() {
  if (!saved_) return;
  const bool upright = Camera::Portrait();
  if (upright == upright_) return;
  upright_ = upright;
  GameObject& go = gameObject();
  if (position) go.localPosition = upright ? *position : widePosition_;
  if (size) go.SetSize(upright ? *size : wideSize_);
  if (scale) go.localScale = upright ? Vec3{*scale, *scale, wideScale_.z} : wideScale_;
}

// ---------------------------------------------------------------- Button

void Button::OnPointerDown(PointerEvent&) {
  armed_ = interactable;
  if (!interactable) return;
  pressed_ = true;
  restScale_ = gameObject().localScale;
  gameObject().localScale = restScale_ * 0.92f;  // a pressed button gives way a little
}

void Button::OnPointerUp(PointerEvent&) {
  if (!pressed_) return;
  pressed_ = false;
  gameObject().localScale = restScale_;
}

void Button::OnPointerClick(PointerEvent&) {
  // A press the button could not take (it was not pressable yet) is no click of it either.
  if (std::exchange(armed_, false) && interactable) onClick.Invoke();
}

// ---------------------------------------------------------------- HorizontalLayoutGroup

void HorizontalLayoutGroup::Layout() {
  GameObject& go = gameObject();
  float width = paddingLeft + paddingRight;
  int shown = 0;
  for (size_t i = 0; i < go.childCount(); ++i) {
    GameObject* c = go.child(i);
    if (!c->activeSelf()) continue;
    width += c->size().x * c->localScale.x + (shown++ ? spacing : 0);
  }
  go.SetSize({width, go.size().y});
  float x = -width * go.pivot.x + paddingLeft;
  for (size_t i = 0; i < go.childCount(); ++i) {
    GameObject* c = go.child(i);
    if (!c->activeSelf()) continue;
    float w = c->size().x * c->localScale.x;
    c->localPosition.x = x + w * c->pivot.x;
    x += w + spacing;
  }
}

// ---------------------------------------------------------------- ScrollRect

float ScrollRect::Range() const {
  if (!content) return 0;
  return std::max(0.f, content->size().x * content->localScale.x - gameObject().size().x);
}

void ScrollRect::Apply() {
  if (!content) return;
  // Content's left edge sits at the view's left edge at 0 and moves left by the range at 1.
  float viewLeft = -gameObject().size().x * gameObject().pivot.x;
  float w = content->size().x * content->localScale.x;
  content->localPosition.x = viewLeft + w * content->pivot.x - position_ * Range();
}

void ScrollRect::SetHorizontalNormalizedPosition(float p) {
  velocity_ = 0;
  settling_ = false;
  MoveTo(p);
}

void ScrollRect::MoveTo(float p) {
  float clamped = std::clamp(p, 0.f, 1.f);
  if (std::isnan(clamped)) clamped = 0;
  bool changed = clamped != position_;
  position_ = clamped;
  Apply();
  if (changed) onValueChanged.Invoke({position_, 0});
}

void ScrollRect::Update() {
  if (content)
    if (auto* layout = content->GetComponent<HorizontalLayoutGroup>()) layout->Layout();
  if (settling_) {
    // Eased in a fifth of a second or so, the way a finger expects a picker to click in.
    float dt = Time::unscaledDeltaTime();
    float next = position_ + (target_ - position_) * std::min(1.f, dt * 14);
    if (std::fabs(target_ - next) < 1e-4f) {
      next = target_;
      settling_ = false;
    }
    MoveTo(next);
  } else if (!dragging_ && inertia && std::fabs(velocity_) > 1e-3f) {
    float dt = Time::unscaledDeltaTime();
    float next = position_ + velocity_ * dt;
    velocity_ *= std::pow(decelerationRate, dt);
    if (next <= 0 || next >= 1) velocity_ = 0;
    if (std::fabs(velocity_) < 0.01f) velocity_ = 0;
    MoveTo(next);
  } else {
    Apply();
  }
}

void ScrollRect::OnPointerDown(PointerEvent&) {
  velocity_ = 0;
  settling_ = false;
}
void ScrollRect::OnBeginDrag(PointerEvent&) {
  dragging_ = true;
  velocity_ = 0;
  settling_ = false;
}

void ScrollRect::OnDrag(PointerEvent& e) {
  float range = Range();
  if (range <= 0) return;
  // Screen pixels to the view's local units.
  float perPixel = 1.f / Camera::Scale() / std::max(1e-6f, gameObject().lossyScale().x);
  float dp = -e.delta.x * perPixel / range;
  float dt = std::max(1e-3f, Time::unscaledDeltaTime());
  velocity_ = velocity_ * 0.5f + (dp / dt) * 0.5f;
  MoveTo(position_ + dp);
}

void ScrollRect::OnEndDrag(PointerEvent&) {
  dragging_ = false;
  if (snapStep <= 0) return;
  // A flick (a third of a step a second or faster) goes on to the next step it points to; a
  // slow release settles on the nearest. Either way the content comes to rest at once, so a
  // short swipe never flies past several cards.
  const float at = position_ / snapStep;
  const bool flick = std::fabs(velocity_) > snapStep / 3;
  float k = !flick          ? std::nearbyint(at)
            : velocity_ > 0 ? std::ceil(at - 0.05f)
                            : std::floor(at + 0.05f);
  const float low = std::ceil(restMin / snapStep - 1e-4f);
  const float high = std::floor(restMax / snapStep + 1e-4f);
  target_ = std::clamp(k, low, std::max(low, high)) * snapStep;
  velocity_ = 0;
  settling_ = true;
}

}  // namespace engine
