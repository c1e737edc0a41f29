// The platform log: typed lines to stderr and to "log.txt" in the data dir, with a type filter
// and a multicast callback for on-screen consoles.
//
//   Debug::Log("Request update");
//   Debug::LogError("resabve new data:False");
//   Debug::SetFilter(LogType::Exception);   // only exceptions pass from here on
//
// `--log` (Debug::KeepEverything) keeps every type whatever the filter says, so a run that is
// being looked into still shows its log and warning lines.
#pragma once
#include <string>
#include <string_view>

#include "platform/callback.h"

namespace engine {

/// Ordered by severity as the filter sees it: a filter of T lets T and anything more severe
/// through (Exception is the most severe, Log the least).
enum class LogType { Log = 0, Warning = 1, Assert = 2, Error = 3, Exception = 4 };

class Debug {
 public:
  static void Log(std::string_view msg);
  static void LogWarning(std::string_view msg);
  static void LogError(std::string_view msg);
  static void LogAssert(std::string_view msg);
  static void LogException(std::string_view msg);
  static void Write(LogType type, std::string_view msg);
  /// Lines less severe than the filter are dropped (both outputs and the callback).
  static void SetFilter(LogType least);
  static LogType filter();
  /// Every type passes, the filter notwithstanding (--log; tests).
  static void KeepEverything(bool keep);
  static bool keepsEverything();
  /// Every line that passes the filter: (message, stack text, type).
  static Multicast<const std::string&, const std::string&, LogType>& logMessageReceived();
  static const char* TypeName(LogType t);
};

}  // namespace engine
