// LogEvent: an analytics custom event with named parameters, built by chaining.
//
//   LogEvent::Create("GDPRWnd").Param("GDPRWnd", "ClickYes").Send();
//   LogEvent::Create("clickMoreGame").Send();      // a bare event, no parameters
#pragma once
#include <map>
#include <string>

class LogEvent {
 public:
  static LogEvent Create(std::string name);
  /// Sets a parameter (a later value of the same key replaces the earlier one).
  LogEvent& Param(const std::string& key, const std::string& value);
  LogEvent& Param(const std::string& key, const char* value) {
    return Param(key, std::string(value));
  }
  LogEvent& Param(const std::string& key, long value) { return Param(key, std::to_string(value)); }
  LogEvent& Param(const std::string& key, int value) { return Param(key, std::to_string(value)); }
  void Send() const;
  /// Makes every event sent so far durable now.
  static void FlushEvents();

 private:
  std::string _name;
  std::map<std::string, std::string> _data;
};
