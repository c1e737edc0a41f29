/*
 * Appends analytics events to a local file, one JSON object per line. OpenAnalytics sets the file,
 * its path and its starting size; LogEvent builds a line, rolls the file over if that line would
 * pass the size limit, then writes and flushes it. One mutex guards this shared state, and events
 * logged while no file is open are dropped.
 */
#include "platform/analytics.h"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/detail.h"
#include "platform/log.h"

namespace engine {

namespace {
std::mutex g_mutex;
std::FILE* g_file = nullptr;
std::string g_path;
long g_size = 0;
// As the log: a couple of megabytes, the file before it kept as analytics.jsonl.1.
constexpr long kMaxFile = 2 << 20;
}  // namespace

namespace detail {
void OpenAnalytics(const std::string& path) {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = std::fopen(path.c_str(), "a");
  g_path = path;
  // The seek comes first because the position right after opening for append is not portable.
  g_size = g_file && std::fseek(g_file, 0, SEEK_END) == 0 ? std::ftell(g_file) : 0;
  if (!g_file) Debug::LogError("Analytics: cannot open " + path);
}
void CloseAnalytics() {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}
}  // namespace detail

void Analytics::LogEvent(std::string_view name, const std::map<std::string, std::string>& params) {
  nlohmann::json j;
  j["event"] = std::string(name);
  j["params"] = nlohmann::json::object();
  for (auto& [k, v] : params) j["params"][k] = v;
  std::string line = j.dump() + "\n";
  std::lock_guard lock(g_mutex);
  if (!g_file) return;
  // An empty file takes a line of any length.
  if (g_size > 0 && g_size + static_cast<long>(line.size()) > kMaxFile) {
    std::fclose(g_file);
    detail::RollOver(g_path, kMaxFile);
    g_file = std::fopen(g_path.c_str(), "a");
    g_size = 0;
    // After a failed reopen, events are dropped until OpenAnalytics succeeds.
    if (!g_file) return;
  }
  g_size += static_cast<long>(line.size());
  std::fputs(line.c_str(), g_file);
  std::fflush(g_file);  // a crash keeps what was logged
}

void Analytics::Flush() {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fflush(g_file);
}

}  // namespace engine
