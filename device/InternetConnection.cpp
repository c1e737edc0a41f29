#include "device/InternetConnection.h"

#include "platform/per_run.h"
#include "platform/web.h"

using namespace engine;

namespace {
struct State {
  Multicast<> _internetExistEvent;
  bool waking = false;
};
PerRun<State> g;
}  // namespace

InternetConnection::Id InternetConnection::AddOnInternetExist(std::function<void()> callback) {
  return g->_internetExistEvent.Add(std::move(callback));
}

void InternetConnection::RemoveOnInternetExist(Id id) {
  g->_internetExistEvent.Remove(id);
}

bool InternetConnection::IsExist() {
  if (Network::internetReachability() == NetworkReachability::NotReachable) return false;
  auto& s = *g;
  // A waiter that asks again from inside its call gets the answer, not another round of calls.
  if (s.waking) return true;
  s.waking = true;
  s._internetExistEvent.Invoke();
  s.waking = false;
  return true;
}
