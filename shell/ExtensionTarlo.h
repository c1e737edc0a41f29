// Refreshes the localisation package's terms from their remote source when a term is missing:
// one refresh at a time, later misses dropped until it has answered.
#pragma once
#include <functional>
#include <string>

#include "platform/callback.h"
#include "platform/localization.h"

class ExtensionTarlo {
 public:
  static inline engine::Multicast<> _termNotFound;
  static inline bool _waitResult = false;

  static engine::Multicast<>::Id AddOnTermNotFound(std::function<void()> callback);
  static void DelOnTermNotFound(engine::Multicast<>::Id callback);
  static void InvokeTermNotFound();

  /// Run once after the first scene has loaded: a missing term asks for a refresh.
  static void OnRuntimeMethodLoad();
  static void ResaveTarlo();
  static void ExtensionTarlo_Event_OnSourceUpdateFromGoogle(engine::LanguageSource& source,
                                                            bool receivedNewData,
                                                            const std::string& errorMsg);

 private:
  static inline engine::Multicast<>::Id resaveId_ = 0;
  static inline engine::Multicast<engine::LanguageSource&, bool, const std::string&>::Id updateId_ =
      0;
  static inline engine::LanguageSource* subscribed_ = nullptr;
};
