/*
 * Shows the child what to do with a moving hand. After a countdown the hand travels from an
 * unplaced item to its silhouette for a few trips; a separate press hint plays an animation at a
 * given position. Both hints run as coroutines on the same object, and their handles are kept so
 * that either can be stopped midway. Stopping the drag hint also refills its countdown but does
 * not start it again: that takes another call to StartDragAndDropHelpCountdown.
 */
#include "play/HelpHandController.h"

#include <algorithm>

#include "platform/time.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "shell/GlobalController.h"

using namespace engine;

Ref<HelpHandController> HelpHandController::current;

bool HelpHandController::PressHelpAlreadyShown() {
  // Without the global controller there is nowhere to remember it: never demonstrate.
  auto* global = GlobalController::current.get();
  return !global || global->isItemPressHelpAnimationAlreadyShow;
}

void HelpHandController::ShowHand(bool on) {
  // Switches only the image, so the object that carries this component and its routines stays
  // active.
  if (auto* image = GetComponent<Image>()) image->SetEnabled(on);
}

void HelpHandController::Start() {
  if (!current) current = this;
  _hendAnimator = GetComponent<Animator>();
  StartDragAndDropHelpCountdown();
}

void HelpHandController::StartDragAndDropHelpCountdown() {
  _dragAndDropHelpCountdownCoroutine = StartCoroutine(DragAndDropHelpCountdown());
}

Routine HelpHandController::DragAndDropHelpCountdown() {
  while (_currentDragAndDropHelpTimeOut > 0) {
    co_await WaitForSeconds(1);
    _currentDragAndDropHelpTimeOut -= 1;
  }
  ActivateDragAndDropHelpHend();
}

void HelpHandController::ActivateDragAndDropHelpHend() {
  auto* game = GameController::current.get();
  ItemController* item = game ? game->FindNotUsedItem() : nullptr;
  // With no item left to show, the hint is skipped until a countdown is started again.
  if (!item || !item->stencilTransform) return;
  _dragAndDropHelpHendCoroutine =
      StartCoroutine(DragAndDropHelpHend(item, item->stencilTransform->position()));
}

Routine HelpHandController::DragAndDropHelpHend(Ref<ItemController> item, Vec3 stencil) {
  // Both hints move the same hand, so the press hint ends first; this also hides the hand, hence
  // ShowHand below.
  DeactivatePressHelpHend();
  GameObject& hand = gameObject();
  if (!item) co_return;
  hand.SetPosition(item->gameObject().position());
  ShowHand(true);
  // Measured once, so speed grows with the trip's length: at hendMovingSpeed 0.5 a trip takes
  // about 2 seconds, near or far.
  const float distance = PlaneDistance(hand.position(), stencil);
  // A few trips, then the hand rests until the next touch: a board left alone stops moving.
  for (int shown = 0; shown < hintTrips; ++shown) {
    if (!item) co_return;
    hand.SetPosition(item->gameObject().position());
    if (_handImg) _handImg->color = {1, 1, 1, 1};
    while (PlaneDistance(hand.position(), stencil) > hendAccuracy) {
      float dt = Time::deltaTime();
      Vec2 from = hand.position().xy();
      Vec2 to = stencil.xy() - from;
      float left = to.length();
      // Capped at the way left, so a long frame lands on the silhouette instead of overshooting
      // it.
      float step = std::min(hendMovingSpeed * distance * dt, left);
      Vec2 next = left > 0 ? from + to * (step / left) : from;
      hand.SetPosition({next.x, next.y, 0});
      co_await WaitForSeconds(dt);
    }
    float elapsed = 0;
    while (elapsed < _secTransparentAnim) {
      elapsed += Time::deltaTime();
      float k = std::min(1.0f, elapsed / _secTransparentAnim);
      if (_handImg) _handImg->color = Color::Lerp({1, 1, 1, 1}, {1, 1, 1, 0}, k);
      co_await NextFrame();
    }
  }
  ShowHand(false);
}

void HelpHandController::DeactivateDragAndDropHelpHend() {
  if (_dragAndDropHelpCountdownCoroutine) StopCoroutine(_dragAndDropHelpCountdownCoroutine);
  if (_dragAndDropHelpHendCoroutine) StopCoroutine(_dragAndDropHelpHendCoroutine);
  _currentDragAndDropHelpTimeOut = dragAndDropHelpTimeOut;
  // A stopped routine never reaches its own hiding line.
  ShowHand(false);
}

void HelpHandController::PressItemHelpHend(Vec3 position) {
  // Marked when the hint starts, so one cut short still counts as shown.
  if (auto* global = GlobalController::current.get())
    global->isItemPressHelpAnimationAlreadyShow = true;
  _pressItemHelpHendCoroutine = StartCoroutine(PressItemHelp(position));
}

Routine HelpHandController::PressItemHelp(Vec3 position) {
  gameObject().SetPosition(position);
  // A drag hint stopped during its fade leaves the hand see-through: the press shows it whole.
  if (_handImg) _handImg->color = {1, 1, 1, 1};
  ShowHand(true);
  if (_hendAnimator) _hendAnimator->SetBool("isPressAnimationOn", true);
  while (_currentPressItemHelpTimeOut > 0) {
    co_await WaitForSeconds(1);
    _currentPressItemHelpTimeOut -= 1;
  }
  if (_hendAnimator) _hendAnimator->SetBool("isPressAnimationOn", false);
}

void HelpHandController::DeactivatePressHelpHend() {
  if (_pressItemHelpHendCoroutine) StopCoroutine(_pressItemHelpHendCoroutine);
  // The stopped routine can no longer clear this flag itself.
  if (_hendAnimator) _hendAnimator->SetBool("isPressAnimationOn", false);
  ShowHand(false);
}
