/*
 * Gathers a name and parameters, then hands them to the platform's analytics. Sending leaves the
 * event unchanged, so it can be sent again.
 */
#include "device/LogEvent.h"

#include "platform/analytics.h"

LogEvent LogEvent::Create(std::string name) {
  LogEvent e;
  e._name = std::move(name);
  return e;
}

LogEvent& LogEvent::Param(const std::string& key, const std::string& value) {
  _data[key] = value;
  return *this;
}

void LogEvent::Send() const {
  if (_data.empty())
    engine::Analytics::LogEvent(_name);
  else
    engine::Analytics::LogEvent(_name, _data);
}

void LogEvent::FlushEvents() {
  engine::Analytics::Flush();
}
