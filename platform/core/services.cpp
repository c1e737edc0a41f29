// Opens the process-wide services an engine runs on: the data dir, log, preferences,
// analytics, asset root, randomness and device facts.
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/assets.h"
#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"

namespace fs = std::filesystem;

namespace engine {

namespace detail {
std::string DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/shadow-match";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/shadow-match";
}

void OpenServices(const EngineOptions& o) {
  std::string dir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  g_device.dataDir = dir;
  g_device.lang = o.lang;
  g_device.region = o.region;
  g_device.headless = o.headless;
  g_device.storageGranted = false;
  OpenLog(dir + "/log.txt", o.keepLog);
  if (ec) Debug::LogError("Cannot create the data dir " + dir + ": " + ec.message());
  OpenPrefs(dir + "/prefs.sqlite", /*holdFresh=*/true);
  OpenAnalytics(dir + "/analytics.jsonl");
  OpenWeb();
  if (!o.assetsRoot.empty()) Assets::SetRoot(o.assetsRoot);
  Random::Seed(o.seed ? o.seed
                      : static_cast<std::uint64_t>(
                            std::chrono::steady_clock::now().time_since_epoch().count()));
  MarkMainReady();
}

void CloseServices() {
  CloseWeb();
  Assets::StopPrefetch();  // what it would decode is not needed any more
  CloseAnalytics();
  ClosePrefs();
  CloseLog();
}
}  // namespace detail

}  // namespace engine
