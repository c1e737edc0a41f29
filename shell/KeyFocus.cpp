#include "shell/KeyFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "shell/AccessSettings.h"

using namespace engine;

namespace {
Vec2 ScreenCentre(const GameObject& go) {
  Rect r = Camera::WorldToScreenRect(go.worldRect());
  return {r.x + r.w / 2, r.y + r.h / 2};
}
bool Within(const GameObject* hit, const GameObject& go) {  // hit is go or inside it
  for (; hit; hit = hit->parent())
    if (hit == &go) return true;
  return false;
}
}  // namespace

void KeyFocus::Start() {
  // A root of the scene, made last: drawn over everything, it takes no finger. Four bars of a
  // strong blue round the button, which stays as it is inside.
  auto& frame = GameObject::Create("KeyFocusFrame");
  frame.SetSize({1, 1});
  for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
    auto& bar = GameObject::Create(side, &frame);
    auto& image = bar.AddComponent<Image>();
    image.color = {0.10f, 0.42f, 0.95f, 1};
    image.raycastTarget = false;
  }
  frame.SetActive(false);
  frame_ = &frame;
  oneSwitch_ = AccessSettings::OneSwitch();
  if (oneSwitch_) StartCoroutine(Scan());
}

namespace {
void Collect(GameObject& go, std::vector<Button*>& out) {
  if (!go.activeInHierarchy() || go.destroyed()) return;
  if (auto* b = go.GetComponent<Button>(); b && b->enabled() && b->interactable) out.push_back(b);
  for (size_t i = 0; i < go.childCount(); ++i) Collect(*go.child(i), out);
}
}  // namespace

std::vector<Button*> KeyFocus::Reachable() const {
  std::vector<Button*> all, out;
  Collect(gameObject(), all);
  // Only what a finger could press now: a window open over the menu covers the rest.
  for (Button* b : all)
    if (Within(Input::ObjectAt(ScreenCentre(b->gameObject())), b->gameObject())) out.push_back(b);
  std::sort(out.begin(), out.end(), [](Button* a, Button* b) {
    Vec2 pa = ScreenCentre(a->gameObject()), pb = ScreenCentre(b->gameObject());
    if (std::fabs(pa.y - pb.y) > 40) return pa.y < pb.y;
    return pa.x < pb.x;
  });
  return out;
}

void KeyFocus::Step(int by) {
  on_ = StepFrom(Reachable(), on_.get(), by);
  if (on_) shown_ = true;
  Show();
}

void KeyFocus::Show() {
  Component* on = on_.get();
  if (!frame_) return;
  if (!shown_ || !on) {
    frame_->SetActive(false);
    return;
  }
  Rect r = on->gameObject().worldRect();
  const float margin = 12, bar = 10;
  const float w = r.w + 2 * margin, h = r.h + 2 * margin;
  frame_->SetPosition({r.x + r.w / 2, r.y + r.h / 2, 0});
  frame_->SetSize({w, h});
  const struct {
    Vec2 at, size;
  } sides[] = {{{0, (h - bar) / 2}, {w, bar}},
               {{0, -(h - bar) / 2}, {w, bar}},
               {{-(w - bar) / 2, 0}, {bar, h}},
               {{(w - bar) / 2, 0}, {bar, h}}};
  for (size_t i = 0; i < 4 && i < frame_->childCount(); ++i) {
    GameObject* side = frame_->child(i);
    side->localPosition = {sides[i].at.x, sides[i].at.y, 0};
    side->SetSize(sides[i].size);
  }
  frame_->SetActive(true);
}

void KeyFocus::Update() {
  if (shown_) {
    // The framed button went away (a window closed, a card scrolled out): the first one now.
    auto buttons = Reachable();
    if (std::find(buttons.begin(), buttons.end(), on_.get()) == buttons.end())
      Step(0);
    else
      Show();  // a card that scrolls takes its frame along
  }
  int by = 0;
  if (Input::GetKeyDown(Key::Tab) || Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::Down))
    by = 1;
  if (Input::GetKeyDown(Key::BackTab) || Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::Up))
    by = -1;
  // Digits typed (the sum, at a keyboard): the frame steps aside, and the Enter that follows
  // is the sum's.
  for (int d = 0; d <= 9; ++d)
    if (Input::GetKeyDown(DigitKey(d))) {
      shown_ = false;
      Show();
      return;
    }
  if (by != 0) Step(shown_ ? by : 0);
  if (Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter)) {
    auto* button = dynamic_cast<Button*>(on_.get());
    if (!shown_ || !button) {
      Step(0);
    } else {
      button->onClick.Invoke();
      Step(0);
    }
  }
}

Routine KeyFocus::Scan() {
  Step(0);
  while (true) {
    co_await WaitForSeconds(stepSeconds);
    Step(1);
  }
}
