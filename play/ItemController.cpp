/*
 * Carries one picture from its resting place to its own stencil, by a drag or by a flight after a
 * tap, and then turns it into a toy. A press notes the resting place and sets the picture to drag
 * size; the release ends in Place or in GoBack, and after a tap the item is also handed to
 * PickAndPlace, which can later call FlyHome. Drop and flight both finish in Place, which sets
 * _funMode: from then on drags and releases are ignored and a press plays an animation. _isDraging
 * and _flying keep a carry and a flight from overlapping.
 */
#include "play/ItemController.h"

#include <algorithm>
#include <string>

#include "platform/animation.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/DropRule.h"
#include "play/GameController.h"
#include "play/HelpHandController.h"
#include "play/PickAndPlace.h"
#include "play/StencilController.h"
#include "shell/MusicSoundController.h"

using namespace engine;

namespace {
// How far a finger may slide and still tap, and how long a tapped picture flies home.
constexpr float kTapMillimetres = 4;
constexpr float kFlightSeconds = 0.35f;
// A lifted picture stands out a little and glows around its edge.
constexpr float kLiftedScale = 1.08f, kGlowScale = 1.14f;
}  // namespace

// Both points are turned into board points first, so the limit is a distance in millimetres and
// not a number of pixels. A slide of exactly 4 mm is already a drag.
bool ItemController::IsTap(Vec2 pressed, Vec2 released) {
  return DropRule::Millimetres(Camera::ScreenToWorldPoint(pressed).xy(),
                               Camera::ScreenToWorldPoint(released).xy()) < kTapMillimetres;
}

// The item is held beside the finger, offset units towards smaller x and larger y, with its own z
// kept. That is why a drop is judged by PictureRect and not by the finger's position.
void ItemController::ChangePosition(Vec2 screen) {
  Vec3 world = Camera::ScreenToWorldPoint(screen);
  Vec3 p = gameObject().position();
  gameObject().SetPosition({world.x - offset, world.y + offset, p.z});
}

void ItemController::RestartHelpCountdown() {
  if (auto* hand = HelpHandController::current.get()) {
    hand->DeactivateDragAndDropHelpHend();
    hand->StartDragAndDropHelpCountdown();
  }
}

void ItemController::OnPointerDown(PointerEvent& e) {
  // A second finger on an item that is already carried would lose where it came from.
  if (_isDraging || _flying) return;
  if (!_funMode) {
    // ShowPicked(false) clears only the look; PickAndPlace still holds the item until the release
    // decides. _wasPicked lets that release tell a second tap from a first.
    auto* picking = PickAndPlace::current.get();
    _wasPicked = picking && picking->Picked() == this;
    ShowPicked(false);
    // Position and scale are saved before the lines below overwrite them, because GoBack restores
    // exactly these values.
    _originalPosition = gameObject().position();
    if (itemImageObject) {
      _originalScale = {itemImageObject->localScale.x, itemImageObject->localScale.y};
      itemImageObject->localScale.x = dragScale;
      itemImageObject->localScale.y = dragScale;
    }
    gameObject().SetAsLastSibling();
    ChangePosition(e.screenPosition);
    _isDraging = true;
    _dragPointerId = e.pointerId;
    _pressedAt = e.screenPosition;
  } else if (!inMotion) {
    PlayRandomAnimation();
  }
  RestartHelpCountdown();
}

void ItemController::OnDrag(PointerEvent& e) {
  if (_funMode || !_isDraging || e.pointerId != _dragPointerId) return;
  ChangePosition(e.screenPosition);
}

void ItemController::OnPointerUp(PointerEvent& e) {
  if (_funMode) return;
  if (!_isDraging || e.pointerId != _dragPointerId) return;
  _isDraging = false;
  _dragPointerId = -1;
  RestartHelpCountdown();

  GameObject* stencil = stencilTransform.get();
  // Measured before GoBack moves the picture, since the check for a wrong stencil needs the place
  // where it was let go.
  const Rect here = PictureRect();
  // The own stencil is tested before the tap, so a picture already lying where DropRule accepts it
  // is placed even if the finger hardly moved.
  if (stencil && DropRule::Means(here, stencil->worldRect())) {
    Place();
    return;
  }
  auto* picking = PickAndPlace::current.get();
  if (IsTap(_pressedAt, e.screenPosition)) {
    // Tapped, not dragged: it rests lifted until a silhouette is tapped (tapped again, it is
    // put down).
    GoBack();
    // GoBack has to come before Pick: ShowPicked sizes the glow from the picture's current scale,
    // which is dragScale until GoBack restores it.
    if (picking) {
      if (_wasPicked)
        picking->PutDown();
      else
        picking->Pick(*this);
    }
    return;
  }
  // A lifted picture that was dragged and dropped elsewhere must not stay picked, or the next tap
  // on the board would still act on it.
  if (picking && picking->Picked() == this) picking->PutDown();
  if (auto* game = GameController::current.get()) game->CheckWrongStencilEnter(here);
  GoBack();
}

void ItemController::Place() {
  GameObject* stencil = stencilTransform.get();
  if (!stencil) return;
  // Before a flight PlaceOn has already cleared the pick; this covers a lifted picture that was
  // dragged home instead.
  if (auto* picking = PickAndPlace::current.get(); picking && picking->Picked() == this)
    picking->PutDown();
  if (itemImageObject)
    itemImageObject->localScale = {dragScale, dragScale, itemImageObject->localScale.z};
  gameObject().SetPosition(stencil->position());
  _funMode = true;
  if (auto* sound = MusicSoundController::current.get()) sound->PlayWoodSound();
  if (auto* sc = stencil->GetComponent<StencilController>()) sc->GenerateStarsAndDestroy();
  // By now _funMode is set and the stencil has been told to go, so the check runs on the board as
  // this placement leaves it.
  if (auto* game = GameController::current.get()) game->CheckGameEnd();
  // Until the press demonstration has been shown, a placed item sends the hand to itself instead
  // of playing; afterwards it plays at once.
  if (HelpHandController::PressHelpAlreadyShown()) {
    PlayRandomAnimation();
  } else if (auto* hand = HelpHandController::current.get()) {
    hand->PressItemHelpHend(gameObject().position());
  }
  if (auto* anim = GetComponent<Animator>()) anim->cullingMode = Animator::Culling::AlwaysAnimate;
}

void ItemController::GoBack() {
  gameObject().SetPosition(_originalPosition);
  if (itemImageObject) {
    itemImageObject->localScale.x = _originalScale.x;
    itemImageObject->localScale.y = _originalScale.y;
  }
}

// Changes only the look; which item is lifted is PickAndPlace's record. Switching off sets fixed
// values, so it can be repeated without harm. Without a glowObject the larger scale alone shows
// the lift.
void ItemController::ShowPicked(bool on) {
  gameObject().localScale = on ? Vec3{kLiftedScale, kLiftedScale, 1} : Vec3{1, 1, 1};
  if (on) gameObject().SetAsLastSibling();
  if (!glowObject) return;
  if (on && itemImageObject) {
    auto* glow = glowObject->GetComponent<Image>();
    auto* image = itemImageObject->GetComponent<Image>();
    if (glow && image) glow->picture = image->picture;
    glowObject->SetSize(itemImageObject->size());
    // The glow follows the picture's own scale: a picture at 0.5 gets a glow at 0.5 * 1.14 = 0.57.
    const float s = itemImageObject->localScale.x * kGlowScale;
    glowObject->localScale = {s, s, 1};
  }
  glowObject->SetActive(on);
}

// Does nothing once the item is placed, while a finger carries it or while it already flies, so
// that two movers never fight over its position.
void ItemController::FlyHome() {
  GameObject* stencil = stencilTransform.get();
  if (_funMode || _flying || _isDraging || !stencil) return;
  ShowPicked(false);
  gameObject().SetAsLastSibling();
  StartCoroutine(Fly(stencil->position()));
}

// The flight keeps the z it started with and blends the picture's scale towards dragScale; Place
// then takes over the stencil's full position, z included.
Routine ItemController::Fly(Vec3 to) {
  _flying = true;
  const Vec3 from = gameObject().position();
  const float fromScale = itemImageObject ? itemImageObject->localScale.x : dragScale;
  // Eased in and out, with no overshoot: it arrives and stops.
  for (float t = 0; t < kFlightSeconds;) {
    co_await NextFrame();
    t += Time::deltaTime();
    // The cap at 1 makes a long last frame land exactly on the target. The next line eases: 0.25
    // becomes 0.0625 * 2.5 = 0.156, while 0.5 stays 0.5.
    float k = std::min(1.f, t / kFlightSeconds);
    k = k * k * (3 - 2 * k);
    gameObject().SetPosition({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z});
    if (itemImageObject) {
      const float s = fromScale + (dragScale - fromScale) * k;
      itemImageObject->localScale = {s, s, itemImageObject->localScale.z};
    }
  }
  _flying = false;
  Place();
}

Rect ItemController::PictureRect() const {
  return itemImageObject ? itemImageObject->worldRect() : gameObject().worldRect();
}

void ItemController::PlayRandomAnimation() {
  // One number picks both the trigger and the sound, so the two belong together.
  int n = Random::Range(1, animationsNumber + 1);
  if (auto* anim = GetComponent<Animator>()) anim->SetTrigger("FunMotion" + std::to_string(n));
  auto* sound = MusicSoundController::current.get();
  if (!sound) return;
  switch (n) {
    case 1:
      sound->PlayAnimation1Sound();
      break;
    case 2:
      sound->PlayAnimation2Sound();
      break;
    case 3:
      sound->PlayAnimation3Sound();
      break;
    case 4:
      sound->PlayAnimation4Sound();
      break;
    case 5:
      sound->PlayAnimation5Sound();
      break;
    // A number above 5 still sets its trigger but plays without a sound.
    default:
      break;
  }
}

void ItemController::SetItemImage(const PictureRef& picture) {
  if (!itemImageObject || !picture) return;
  auto* image = itemImageObject->GetComponent<Image>();
  if (!image) return;
  image->picture = picture;
  image->SetNativeSize();
  float w = static_cast<float>(picture->layoutWidth()),
        h = static_cast<float>(picture->layoutHeight());
  float width = kItemBox.x, height = kItemBox.y;
  if (auto* game = GameController::current.get()) {
    width = game->itemsWidth;
    height = game->itemsHeight;
  }
  // The smaller ratio fits the whole picture into the box, and using it on both axes keeps the
  // proportions: 400 by 200 in a box of 200 by 200 gives min(0.5, 1) = 0.5, shown as 200 by 100.
  // The scale counts from the native size set above.
  float s = std::min(width / w, height / h);
  itemImageObject->localScale.x = s;
  itemImageObject->localScale.y = s;
}
