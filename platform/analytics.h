// Analytics custom events, written as JSON lines {"event":…,"params":{…}} to "analytics.jsonl"
// in the data dir.
//
//   Analytics::LogEvent("LoadScene:Game");
//   Analytics::LogEvent("clickMoreGame", {{"game", "Zoo"}});
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Analytics {
 public:
  static void LogEvent(std::string_view name,
                       const std::map<std::string, std::string>& params = {});
  /// Makes every event logged so far durable.
  static void Flush();
};

}  // namespace engine
