/*
 * Reports facts about the machine and the application and hands links to the system. Language and
 * region are parsed from one locale string, taken from the settings in g_device or else from the
 * environment. The other facts come from the system, the build or fixed values, with a fallback
 * where a query can fail. OpenURL filters the scheme, then records the link in a headless run or
 * passes it on to be opened.
 */
#include "platform/device.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "platform/detail.h"
#include "platform/log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/browser.h"
#endif

// Given to posix_spawnp so that xdg-open inherits this process's environment, including its
// display settings.
extern char** environ;

namespace engine {

namespace detail {
// Until it is filled, the defaults apply: an empty lang falls back to the locale, and headless
// keeps links from opening.
DeviceState g_device;
}  // namespace detail

using detail::g_device;

namespace {
// LANG-style value ("pt_BR.UTF-8") → ("pt", "BR").
std::pair<std::string, std::string> SplitLocale(std::string v) {
  // The encoding or modifier goes first, so ca_ES@valencia leaves ca_ES. A hyphen splits as well:
  // en-us gives en and US, and a bare C gives c and an empty region.
  auto dot = v.find_first_of(".@");
  if (dot != std::string::npos) v = v.substr(0, dot);
  auto us = v.find_first_of("_-");
  std::string lang = v.substr(0, us), region = us == std::string::npos ? "" : v.substr(us + 1);
  for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {lang, region};
}
std::string LocaleValue() {
  // The usual order of precedence for messages; a variable that is set but empty is passed over.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "en_US";
}
}  // namespace

std::string Device::languageCode() {
  if (!g_device.lang.empty()) return SplitLocale(g_device.lang).first;
  std::string code = SplitLocale(LocaleValue()).first;
  // C and POSIX name the plain locale, not a language; SplitLocale has already lowered their case.
  return code == "c" || code == "posix" ? "en" : code;
}

std::string Device::systemLanguage() {
  static const std::map<std::string, std::string> names = {
      {"en", "English"}, {"ru", "Russian"},    {"es", "Spanish"},   {"fr", "French"},
      {"de", "German"},  {"pt", "Portuguese"}, {"uk", "Ukrainian"}, {"be", "Belarusian"},
      {"ca", "Catalan"}, {"it", "Italian"},    {"pl", "Polish"},    {"nl", "Dutch"},
      {"tr", "Turkish"}, {"ja", "Japanese"},   {"zh", "Chinese"},   {"ko", "Korean"}};
  auto it = names.find(languageCode());
  return it == names.end() ? "Unknown" : it->second;
}

RuntimePlatform Device::platform() {
  return RuntimePlatform::LinuxPlayer;
}

std::string Device::applicationIdentifier() {
  if (const char* id = std::getenv("SHADOW_MATCH_APP_ID"); id && *id) return id;
  return "org.shadowmatch.ShadowMatch";
}

std::string Device::version() {
#ifdef SM_VERSION
  return SM_VERSION;
#else
  return "0.1.0";
#endif
}

std::string Device::deviceModel() {
  std::ifstream f("/sys/devices/virtual/dmi/id/product_name");
  std::string s;
  if (f && std::getline(f, s) && !s.empty()) return s;
  return "PC";
}

std::string Device::operatingSystem() {
  utsname u{};
  if (uname(&u) != 0) return "Linux";
  return std::string(u.sysname) + " " + u.release;
}

int Device::systemMemorySize() {
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
  // Dividing before multiplying keeps the intermediate values small: 4194304 pages of 4096 bytes
  // give 4096, then 16777216, then 16384 megabytes. A failed query gives 0.
  return pages > 0 && size > 0 ? static_cast<int>(pages / 1024 * size / 1024) : 0;
}

std::string Device::regionCode() {
  return SplitLocale(g_device.lang.empty() ? LocaleValue() : g_device.lang).second;
}

int Device::qualityLevel() {
  return 2;
}

std::string Device::persistentDataPath() {
  return g_device.dataDir;
}

bool Device::OpenURL(const std::string& url) {
  // Lowered only for the comparison; the URL is passed on as written. Without a colon the whole
  // text counts as the scheme, and the length test below then refuses it, as it does a bare
  // mailto: with nothing after it.
  auto scheme = url.substr(0, url.find(':'));
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool allowed = (scheme == "http" || scheme == "https" || scheme == "mailto") &&
                 url.find_first_of("\r\n") == std::string::npos && url.size() > scheme.size() + 1;
  if (!allowed) {
    Debug::LogError("OpenURL refused: " + url);
    return false;
  }
  if (g_device.headless) {
    // Headless runs record the link instead of opening a browser.
    std::ofstream f(g_device.dataDir + "/urls.txt", std::ios::app);
    f << url << "\n";
    return true;
  }
#ifdef __EMSCRIPTEN__
  return web::OpenInNewTab(url);
#endif
  // The URL is one argument of xdg-open; no shell ever sees it.
  std::string arg = url;
  // The argument list wants writable strings, hence the copy in arg, and must end with a null
  // pointer.
  char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Debug::LogError("OpenURL: xdg-open is not available");
    return false;
  }
  // Reap it in the background so no zombie stays behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  // True means only that xdg-open was started; its exit status is not looked at.
  return true;
}

}  // namespace engine
