#include "play/ItemController.h"

#include <algorithm>
#include <string>

#include "platform/animation.h"
#include "platform/random.h"
#include "platform/ui.h"
#include "play/DropRule.h"
#include "play/GameController.h"
#include "play/HelpHandController.h"
#include "play/StencilController.h"
#include "shell/MusicSoundController.h"

using namespace engine;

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
  if (_isDraging) return;
  if (!_funMode) {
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
  const Rect here = PictureRect();
  if (stencil && DropRule::Means(here, stencil->worldRect())) {
    gameObject().SetPosition(stencil->position());
    _funMode = true;
    if (auto* sound = MusicSoundController::current.get()) sound->PlayWoodSound();
    if (auto* sc = stencil->GetComponent<StencilController>()) sc->GenerateStarsAndDestroy();
    if (auto* game = GameController::current.get()) game->CheckGameEnd();
    if (HelpHandController::PressHelpAlreadyShown()) {
      PlayRandomAnimation();
    } else if (auto* hand = HelpHandController::current.get()) {
      hand->PressItemHelpHend(gameObject().position());
    }
    if (auto* anim = GetComponent<Animator>()) anim->cullingMode = Animator::Culling::AlwaysAnimate;
  } else {
    if (auto* game = GameController::current.get()) game->CheckWrongStencilEnter(here);
    gameObject().SetPosition(_originalPosition);
    if (itemImageObject) {
      itemImageObject->localScale.x = _originalScale.x;
      itemImageObject->localScale.y = _originalScale.y;
    }
  }
}

Rect ItemController::PictureRect() const {
  return itemImageObject ? itemImageObject->worldRect() : gameObject().worldRect();
}

void ItemController::PlayRandomAnimation() {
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
  float width = 313, height = 246.4f;
  if (auto* game = GameController::current.get()) {
    width = game->itemsWidth;
    height = game->itemsHeight;
  }
  float s = std::min(width / w, height / h);
  itemImageObject->localScale.x = s;
  itemImageObject->localScale.y = s;
}
