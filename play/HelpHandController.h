// The hand that shows a waiting child what to do: it glides from an unplaced item to its
// stencil, and once per run it shows that a placed item can be pressed.
#pragma once
#include "platform/animation.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

class ItemController;

class HelpHandController : public engine::Component {
 public:
  static engine::Ref<HelpHandController> current;

  float dragAndDropHelpTimeOut = 5;
  float hendMovingSpeed = 1;
  float hendAccuracy = 0.01f;
  float _secTransparentAnim = 1;
  engine::Animator* _hendAnimator = nullptr;
  engine::RoutineHandle _dragAndDropHelpCountdownCoroutine;
  engine::RoutineHandle _dragAndDropHelpHendCoroutine;
  engine::RoutineHandle _pressItemHelpHendCoroutine;
  float _currentDragAndDropHelpTimeOut = 5;
  float _currentPressItemHelpTimeOut = 6;
  /// Times the hint glides before it waits for a touch.
  int hintTrips = 3;
  engine::Image* _handImg = nullptr;

  void Start() override;

  void StartDragAndDropHelpCountdown();
  void DeactivateDragAndDropHelpHend();
  void PressItemHelpHend(engine::Vec3 position);
  void DeactivatePressHelpHend();

  /// Whether the press demonstration has been shown in this run.
  static bool PressHelpAlreadyShown();

 private:
  engine::Routine DragAndDropHelpCountdown();
  void ActivateDragAndDropHelpHend();
  engine::Routine DragAndDropHelpHend(engine::Ref<ItemController> item, engine::Vec3 stencil);
  engine::Routine PressItemHelp(engine::Vec3 position);
  void ShowHand(bool on);
};
