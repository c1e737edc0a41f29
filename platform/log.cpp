/*
 * Filters typed log messages and sends those that pass to stderr, to the log file if one is open,
 * and to the registered callbacks. The Log* helpers all go through Write, which formats and
 * outputs each line under one mutex. The filter, the keep-all flag and the file are shared by the
 * whole process.
 */
#include "platform/log.h"

#include <cstdio>
#include <iostream>
#include <mutex>

#include "platform/detail.h"

namespace engine {

namespace {
std::mutex g_mutex;
LogType g_filter = LogType::Log;
bool g_keepAll = false;
std::FILE* g_file = nullptr;
Multicast<const std::string&, const std::string&, LogType>* g_callback = nullptr;
}  // namespace

namespace detail {
// Reopening closes the previous file, appends to the new one and resets the filter to Log. If the
// open fails, g_file is null and lines still reach stderr.
void OpenLog(const std::string& path, bool keepEverything) {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = std::fopen(path.c_str(), "a");
  g_filter = LogType::Log;
  g_keepAll = keepEverything;
}
// Also deletes the callback list, so a reference obtained from logMessageReceived must not be used
// afterwards.
void CloseLog() {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  delete g_callback;
  g_callback = nullptr;
}
}  // namespace detail

const char* Debug::TypeName(LogType t) {
  switch (t) {
    case LogType::Log:
      return "log";
    case LogType::Warning:
      return "warning";
    case LogType::Assert:
      return "assert";
    case LogType::Error:
      return "error";
    case LogType::Exception:
      return "exception";
  }
  return "log";
}

void Debug::Write(LogType type, std::string_view msg) {
  {
    std::lock_guard lock(g_mutex);
    // With the filter at Error (3), a Warning (2) returns here and also skips the callback, while
    // an Exception (4) passes.
    if (!g_keepAll && static_cast<int>(type) < static_cast<int>(g_filter)) return;
    std::string line = std::string("[") + TypeName(type) + "] " + std::string(msg) + "\n";
    std::cerr << line;
    if (g_file) {
      std::fputs(line.c_str(), g_file);
      // Flushing each line hands it to the system at once, so it is not lost in the stdio buffer
      // if the process crashes.
      std::fflush(g_file);
    }
  }
  // Runs after the lock's scope has ended: the mutex is not recursive, so a callback that logs
  // would otherwise block on it.
  if (g_callback) g_callback->Invoke(std::string(msg), std::string(), type);
}

void Debug::Log(std::string_view m) {
  Write(LogType::Log, m);
}
void Debug::LogWarning(std::string_view m) {
  Write(LogType::Warning, m);
}
void Debug::LogError(std::string_view m) {
  Write(LogType::Error, m);
}
void Debug::LogAssert(std::string_view m) {
  Write(LogType::Assert, m);
}
void Debug::LogException(std::string_view m) {
  Write(LogType::Exception, m);
}
void Debug::SetFilter(LogType least) {
  std::lock_guard lock(g_mutex);
  g_filter = least;
}
LogType Debug::filter() {
  std::lock_guard lock(g_mutex);
  return g_filter;
}
void Debug::KeepEverything(bool keep) {
  std::lock_guard lock(g_mutex);
  g_keepAll = keep;
}
bool Debug::keepsEverything() {
  std::lock_guard lock(g_mutex);
  return g_keepAll;
}

Multicast<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
  if (!g_callback) g_callback = new Multicast<const std::string&, const std::string&, LogType>();
  return *g_callback;
}

}  // namespace engine
