// Internals shared by the platform's own source files; game code never includes this.
#pragma once
#include <string>

#include "platform/assets.h"

namespace engine {
struct EngineOptions;
namespace detail {

struct DeviceState {
  std::string lang;  // ISO code from --lang, or ""
  std::string dataDir;
  bool headless = true;
};
extern DeviceState g_device;

void OpenServices(const EngineOptions& o);
void CloseServices();
void OpenLog(const std::string& path);
void CloseLog();
void OpenPrefs(const std::string& path);
void ClosePrefs();
void OpenAnalytics(const std::string& path);
void CloseAnalytics();
std::string DefaultDataDir();
ClipRef DecodeClip(const std::string& file, const std::string& path);
bool AudioIsSilent();

}  // namespace detail
}  // namespace engine
