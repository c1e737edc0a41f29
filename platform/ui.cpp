/*
 * Sizes images, gives buttons their press and click behaviour, lays children out in a row and
 * scrolls content sideways. Scrolling rests on one position from 0 to 1: drags, inertia and
 * outside calls change it through MoveTo, which places the content and reports changes. Each frame
 * the content's row is laid out before the content is placed, because the scrollable distance
 * depends on the width that layout gives.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/time.h"

namespace engine {

void Image::SetNativeSize() {
  if (picture)
    gameObject().SetSize({static_cast<float>(picture->width), static_cast<float>(picture->height)});
}

std::vector<CharBox> LayoutText(const Text& label) {
  return Engine::current().renderer().Layout(label);
}

// ---------------------------------------------------------------- Button

void Button::OnPointerDown(PointerEvent&) {
  if (!interactable) return;
  pressed_ = true;
  restScale_ = gameObject().localScale;
  gameObject().localScale = restScale_ * 0.92f;  // a pressed button gives way a little
}

void Button::OnPointerUp(PointerEvent&) {
  // Tests the press, not `interactable`, so a button disabled while held still gets its scale
  // back.
  if (!pressed_) return;
  pressed_ = false;
  gameObject().localScale = restScale_;
}

void Button::OnPointerClick(PointerEvent&) {
  if (interactable) onClick.Invoke();
}

// ---------------------------------------------------------------- HorizontalLayoutGroup

void HorizontalLayoutGroup::Layout() {
  GameObject& go = gameObject();
  float width = paddingLeft + paddingRight;
  int shown = 0;
  for (size_t i = 0; i < go.childCount(); ++i) {
    GameObject* c = go.child(i);
    if (!c->activeSelf()) continue;
    // Spacing goes before each shown child but the first: widths 100 and 50, spacing 10 and
    // paddings of 5 give 170.
    width += c->size().x * c->localScale.x + (shown++ ? spacing : 0);
  }
  go.SetSize({width, go.size().y});
  // The row starts at the left edge as seen from the pivot: width 170 and pivot 0.5 give -85 + 5 =
  // -80.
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
  // Zero when the content fits the view, so it then stays at the left edge.
  return std::max(0.f, content->size().x * content->localScale.x - gameObject().size().x);
}

void ScrollRect::Apply() {
  if (!content) return;
  // Content's left edge sits at the view's left edge at 0 and moves left by the range at 1.
  float viewLeft = -gameObject().size().x * gameObject().pivot.x;
  float w = content->size().x * content->localScale.x;
  // With a view of 400 and content of 1000 the range is 600, so position 0.5 moves the content 300
  // left.
  content->localPosition.x = viewLeft + w * content->pivot.x - position_ * Range();
}

void ScrollRect::SetHorizontalNormalizedPosition(float p) {
  velocity_ = 0;
  MoveTo(p);
}

void ScrollRect::MoveTo(float p) {
  float clamped = std::clamp(p, 0.f, 1.f);
  // NaN passes through clamp and would spread to the content's position.
  if (std::isnan(clamped)) clamped = 0;
  bool changed = clamped != position_;
  position_ = clamped;
  Apply();
  if (changed) onValueChanged.Invoke({position_, 0});
}

void ScrollRect::Update() {
  if (content)
    if (auto* layout = content->GetComponent<HorizontalLayoutGroup>()) layout->Layout();
  if (!dragging_ && inertia && std::fabs(velocity_) > 1e-3f) {
    float dt = Time::unscaledDeltaTime();
    float next = position_ + velocity_ * dt;
    // Raising the rate to the frame's time makes the slowdown per second independent of the frame
    // rate.
    velocity_ *= std::pow(decelerationRate, dt);
    if (next <= 0 || next >= 1) velocity_ = 0;
    if (std::fabs(velocity_) < 0.01f) velocity_ = 0;
    MoveTo(next);
  } else {
    // The layout may have changed the content's width, so it is placed again even at rest.
    Apply();
  }
}

void ScrollRect::OnPointerDown(PointerEvent&) {
  velocity_ = 0;
}
void ScrollRect::OnBeginDrag(PointerEvent&) {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollRect::OnDrag(PointerEvent& e) {
  float range = Range();
  // Nothing to scroll, and the range is a divisor below.
  if (range <= 0) return;
  // Screen pixels to the view's local units.
  float perPixel = Camera::kReferenceWidth / std::max(1, Screen::width());
  float s = std::min(Screen::width() / Camera::kReferenceWidth,
                     Screen::height() / Camera::kReferenceHeight);
  perPixel = 1.f / s / std::max(1e-6f, gameObject().lossyScale().x);
  // Negative because dragging left moves towards the content's end.
  float dp = -e.delta.x * perPixel / range;
  float dt = std::max(1e-3f, Time::unscaledDeltaTime());
  // Averaging with the previous speed evens out jumps between drag events.
  velocity_ = velocity_ * 0.5f + (dp / dt) * 0.5f;
  MoveTo(position_ + dp);
}

void ScrollRect::OnEndDrag(PointerEvent&) {
  dragging_ = false;
}

}  // namespace engine
