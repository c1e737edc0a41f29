#include "play/BoardKeys.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/ui.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "play/PickAndPlace.h"
#include "shell/AccessSettings.h"
#include "shell/KeyFocus.h"

using namespace engine;

namespace {
constexpr float kHighlightScale = 1.16f;

ItemController* ItemOf(GameObject* go) {
  return go ? go->GetComponent<ItemController>() : nullptr;
}
}  // namespace

void BoardKeys::Start() {
  auto& glow = GameObject::Create("KeyHighlight", &gameObject());
  auto& image = glow.AddComponent<Image>();
  // A pale blue outline of the picture or silhouette, bright on every background.
  image.silhouette = true;
  image.color = {0.55f, 0.86f, 1, 1};
  image.raycastTarget = false;
  glow.SetActive(false);
  highlight_ = &glow;
  oneSwitch_ = AccessSettings::OneSwitch();
  if (oneSwitch_) {
    Step(0);
    scan_ = StartCoroutine(Scan());
  }
}

std::vector<GameObject*> BoardKeys::Targets() const {
  std::vector<GameObject*> out;
  auto* game = GameController::current.get();
  if (!game || game->IsGameEnded()) return out;
  auto* picking = PickAndPlace::current.get();
  const bool picked = picking && picking->Picked();
  if (!picked) {
    for (const Ref<GameObject>& ref : game->itemsObjects)
      if (auto* item = ItemOf(ref.get());
          item && ref->activeInHierarchy() && !item->InFunMode() && !item->IsFlying())
        out.push_back(ref.get());
  } else {
    for (const Ref<GameObject>& ref : game->stencilObjects)
      if (GameObject* s = ref.get(); s && !s->destroyed() && s->activeInHierarchy())
        out.push_back(s);
  }
  // In reading order, as the child sees them: rows from the top, then left to right.
  std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
    Vec3 pa = a->position(), pb = b->position();
    if (std::abs(pa.y - pb.y) > 60) return pa.y > pb.y;
    return pa.x < pb.x;
  });
  return out;
}

void BoardKeys::Step(int by) {
  on_ = KeyFocus::StepFrom(Targets(), on_.get(), by);
  if (on_) shown_ = true;
  Show();
}

void BoardKeys::Show() {
  GameObject* target = on_.get();
  if (target && target->destroyed()) target = nullptr;
  if (!highlight_) return;
  if (!shown_ || !target) {
    highlight_->SetActive(false);
    return;
  }
  // The picture itself for an item, the silhouette for a stencil; the outline goes just
  // behind it.
  ItemController* item = ItemOf(target);
  GameObject* shape = item && item->itemImageObject ? item->itemImageObject : target;
  auto* image = highlight_->GetComponent<Image>();
  auto* picture = shape->GetComponent<Image>();
  if (image && picture) image->picture = picture->picture;
  highlight_->SetParent(shape->parent());
  highlight_->localPosition = shape->localPosition;
  highlight_->SetSize(shape->size());
  highlight_->localScale = {shape->localScale.x * kHighlightScale,
                            shape->localScale.y * kHighlightScale, 1};
  highlight_->SetActive(true);
  shape->SetAsLastSibling();
}

void BoardKeys::Press() {
  auto* picking = PickAndPlace::current.get();
  GameObject* target = on_.get();
  if (!picking || !target || target->destroyed()) return Step(0);
  if (ItemController* item = ItemOf(target)) {
    picking->Pick(*item);
    item->RestartHelpCountdown();
    on_ = nullptr;  // the first silhouette next
  } else {
    // Back over the pictures, from the one that was lifted (unless it flew home).
    ItemController* lifted = picking->Picked();
    picking->PlaceOn(target);
    on_ = lifted ? &lifted->gameObject() : nullptr;
  }
  Step(0);
}

void BoardKeys::Update() {
  // A highlighted silhouette that was taken, a picture that was placed: the highlight moves on.
  if (shown_) {
    auto targets = Targets();
    if (std::find(targets.begin(), targets.end(), on_.get()) == targets.end()) Step(0);
  }
  int by = 0;
  if (Input::GetKeyDown(Key::Tab) || Input::GetKeyDown(Key::Right) || Input::GetKeyDown(Key::Down))
    by = 1;
  if (Input::GetKeyDown(Key::BackTab) || Input::GetKeyDown(Key::Left) || Input::GetKeyDown(Key::Up))
    by = -1;
  const bool press = Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter);
  if (by != 0) {
    // The first key shows where the highlight is.
    if (!shown_) by = 0;
    Step(by);
    if (auto* item = ItemOf(on_.get())) item->RestartHelpCountdown();
  }
  if (press) {
    if (!shown_) {
      Step(0);
    } else {
      Press();
    }
    if (oneSwitch_) {
      // The scan starts over on the new row from its first place.
      if (scan_) StopCoroutine(scan_);
      scan_ = StartCoroutine(Scan());
    }
  }
}

Routine BoardKeys::Scan() {
  while (true) {
    co_await WaitForSeconds(stepSeconds);
    Step(1);
  }
}
