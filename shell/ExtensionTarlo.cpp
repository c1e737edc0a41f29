/*
 * Turns missing terms into refresh requests. A miss raises the event, the subscribed handler
 * imports the first localisation source, and the source's answer clears `_waitResult`, which until
 * then holds back further requests.
 */
#include "shell/ExtensionTarlo.h"

#include "platform/log.h"

using namespace engine;

Multicast<>::Id ExtensionTarlo::AddOnTermNotFound(std::function<void()> callback) {
  return _termNotFound.Add(std::move(callback));
}

void ExtensionTarlo::DelOnTermNotFound(Multicast<>::Id callback) {
  _termNotFound.Remove(callback);
}

void ExtensionTarlo::InvokeTermNotFound() {
  if (_waitResult) return;
  // Set before the handlers run, since ResaveTarlo clears it again at once when there are no
  // sources.
  _waitResult = true;
  _termNotFound.Invoke();
}

void ExtensionTarlo::OnRuntimeMethodLoad() {
  // Once per run; a new engine in the same process (tests) starts from idle, not twice
  // subscribed.
  _termNotFound.Remove(resaveId_);
  // A miss raised before anyone subscribed leaves the flag set with nobody to clear it, so it is
  // reset here.
  _waitResult = false;
  resaveId_ = AddOnTermNotFound(ResaveTarlo);
}

void ExtensionTarlo::ResaveTarlo() {
  Debug::Log("Request update");
  auto& sources = LocalizationManager::Sources();
  if (sources.empty()) {
    _waitResult = false;
    return;
  }
  auto& source = *sources[0];
  if (subscribed_) subscribed_->Event_OnSourceUpdateFromGoogle.Remove(updateId_);
  subscribed_ = &source;
  updateId_ =
      source.Event_OnSourceUpdateFromGoogle.Add(ExtensionTarlo_Event_OnSourceUpdateFromGoogle);
  // Started only after subscribing, so that even an immediate answer finds its handler.
  source.Import_Google(true);
}

void ExtensionTarlo::ExtensionTarlo_Event_OnSourceUpdateFromGoogle(LanguageSource& source,
                                                                   bool receivedNewData,
                                                                   const std::string& errorMsg) {
  _waitResult = false;
  Debug::Log("Terms update arrived");
  Debug::LogError(std::string("resabve new data:") + (receivedNewData ? "True" : "False"));
  source.Event_OnSourceUpdateFromGoogle.Remove(updateId_);
  subscribed_ = nullptr;
  if (!errorMsg.empty()) Debug::LogError("Terms update error: " + errorMsg);
}
