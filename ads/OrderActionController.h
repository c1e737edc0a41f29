// OrderActionController: runs start-up steps one after another, in the order the scene sets.
// A service registers the operation that starts it under a step name; when the step's turn
// comes the sequencer runs it (from the game thread's job queue, never inside the caller), and
// the service reports back with FinishStep, which lets the next step run.
//
//   OrderActionController::AddToOrderOnIni(NameOrder::IniAdmob, [] { StartAdmob(); });
//   ... and in the SDK's "started" callback, from any thread:
//   OrderActionController::FinishStep(NameOrder::IniAdmob);
//
// Only registrations made before the sequencer's first frame take part. A step that never
// reports done holds back every later one. With nothing registered it stays idle.
#pragma once
#include <functional>
#include <vector>

#include "platform/scene.h"

namespace Velmora::OrderAction {

class OrderActionController : public engine::Component {
 public:
  enum class NameOrder {
    empty,
    IniFirebase,
    IniAdmob,
    IniAppod,
    reqAdmobInt,
    reqAppodInt,
    reqAdmobBan,
    reqAdmobReward,
    reqAppodBan,
    reqAppodReward,
  };

  /// The running order.
  std::vector<NameOrder> _order = {
      NameOrder::IniFirebase, NameOrder::IniAdmob,       NameOrder::reqAdmobBan,
      NameOrder::reqAdmobInt, NameOrder::reqAdmobReward, NameOrder::IniAppod,
      NameOrder::reqAppodInt, NameOrder::reqAppodReward,
  };

  /// Registers (or replaces) the start operation of a step. Safe from any thread.
  static void AddToOrderOnIni(NameOrder key, std::function<void()> orderAction);
  /// The running step is done; any other name is ignored. Safe from any thread (the next
  /// step still starts on the game thread).
  static void FinishStep(NameOrder nameOrder);
  /// Hands the next queued step to the game thread's job queue.
  static void NextStep();
  /// The step running now (empty when none).
  static NameOrder CurrentStep();

  void Start() override;
};

}  // namespace Velmora::OrderAction
