/*
 * Turns the registered operations into a queue and runs them one at a time. Start copies them out
 * of the locked map in the sequence of `_order`; NextStep posts a job that pops one and makes it
 * current; FinishStep clears it and calls NextStep again.
 */
#include "ads/OrderActionController.h"

#include <deque>
#include <map>
#include <mutex>

#include "platform/jobs.h"
#include "platform/per_run.h"

using namespace engine;

namespace Velmora::OrderAction {

namespace {
using NameOrder = OrderActionController::NameOrder;
struct State {
  std::deque<std::pair<NameOrder, std::function<void()>>> _orders;  // game thread only
  std::map<NameOrder, std::function<void()>> _orderOnIni;           // under the lock
  std::mutex lock;
  NameOrder _curState = NameOrder::empty;  // game thread only
  bool filled = false;
};
PerRun<State> g;
}  // namespace

void OrderActionController::AddToOrderOnIni(NameOrder key, std::function<void()> orderAction) {
  auto& s = *g;
  std::lock_guard lock(s.lock);
  s._orderOnIni[key] = std::move(orderAction);
}

void OrderActionController::Start() {
  auto& s = *g;
  if (s.filled) return;
  s.filled = true;
  {
    std::lock_guard lock(s.lock);
    // A name without a registration is skipped, so it holds nothing up.
    for (NameOrder name : _order)
      if (auto it = s._orderOnIni.find(name); it != s._orderOnIni.end())
        s._orders.emplace_back(name, it->second);
  }
  NextStep();
}

void OrderActionController::NextStep() {
  if (g->_orders.empty()) return;
  MainThread::Post([] {
    auto& s = *g;
    if (s._orders.empty()) return;
    auto [name, action] = std::move(s._orders.front());
    // Taken off and made current before it runs, so an action may call FinishStep itself.
    s._orders.pop_front();
    s._curState = name;
    if (action) action();  // an empty one still holds its turn until FinishStep
  });
}

void OrderActionController::FinishStep(NameOrder nameOrder) {
  if (!MainThread::IsGameThread()) {
    MainThread::Post([nameOrder] { FinishStep(nameOrder); });
    return;
  }
  auto& s = *g;
  // A repeated report finds the step already cleared and starts nothing; `empty` would otherwise
  // match while idle.
  if (nameOrder != s._curState || nameOrder == NameOrder::empty) return;
  s._curState = NameOrder::empty;
  NextStep();
}

OrderActionController::NameOrder OrderActionController::CurrentStep() {
  return g->_curState;
}

}  // namespace Velmora::OrderAction
