#include "platform/device.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>
#include <thread>

#include "platform/core/detail.h"
#include "platform/core/system.h"
#include "platform/log.h"
#include "platform/per_run.h"

extern char** environ;

namespace engine {

namespace detail {
DeviceState g_device;
}  // namespace detail

using detail::g_device;

namespace {
// LANG-style value ("pt_BR.UTF-8") → ("pt", "BR").
std::pair<std::string, std::string> SplitLocale(std::string v) {
  auto dot = v.find_first_of(".@");
  if (dot != std::string::npos) v = v.substr(0, dot);
  auto us = v.find_first_of("_-");
  std::string lang = v.substr(0, us), region = us == std::string::npos ? "" : v.substr(us + 1);
  for (auto& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {lang, region};
}
std::string LocaleValue() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "en_US";
}
}  // namespace

std::string Device::languageCode() {
  if (!g_device.lang.empty()) return SplitLocale(g_device.lang).first;
  std::string code = SplitLocale(LocaleValue()).first;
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
  return pages > 0 && size > 0 ? static_cast<int>(pages / 1024 * size / 1024) : 0;
}

std::string Device::regionCode() {
  if (!g_device.region.empty()) return g_device.region;
  return SplitLocale(g_device.lang.empty() ? LocaleValue() : g_device.lang).second;
}

int Device::qualityLevel() {
  return 2;
}

std::string Device::persistentDataPath() {
  return g_device.dataDir;
}

namespace {
std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A mail link keeps its recipient, "subject" and "body" and nothing else: a link from outside
// ("mailto:…?attach=/etc/passwd", cc, bcc) must not make a mail client attach files or copy in
// other people.
std::string PlainMailLink(const std::string& url) {
  const size_t q = url.find('?');
  if (q == std::string::npos) return url;
  std::string out = url.substr(0, q), sep = "?";
  size_t at = q + 1;
  while (at <= url.size()) {
    size_t end = std::min(url.find('&', at), url.size());
    std::string field = url.substr(at, end - at);
    std::string name = Lower(field.substr(0, field.find('=')));
    if (name == "subject" || name == "body") {
      out += sep + field;
      sep = "&";
    } else if (!field.empty()) {
      Debug::LogWarning("OpenURL: left '" + name + "' out of a mail link");
    }
    at = end + 1;
  }
  return out;
}
}  // namespace

namespace {
PerRun<Device::LinkGate> g_linkGate;

bool OpenNow(const std::string& url) {
  if (g_device.headless) {
    // Headless runs record the link instead of opening a browser.
    std::ofstream f(g_device.dataDir + "/urls.txt", std::ios::app);
    f << url << "\n";
    return true;
  }
  return OpenWithSystem(url);
}
}  // namespace

bool Device::ReducedMotion() {
  return !g_device.headless && SystemAsksReducedMotion();
}

void Device::SetLinkGate(LinkGate gate) {
  *g_linkGate = std::move(gate);
}

bool Device::OpenURL(const std::string& given) {
  // No real page or mail needs a link this long; a browser or the program starting it may
  // refuse one, or worse, cut it somewhere.
  constexpr size_t kMaxLink = 8 << 10;
  if (given.size() > kMaxLink) {
    Debug::LogError("OpenURL refused: a link of " + std::to_string(given.size()) +
                    " bytes is longer than the 8 KB a link may be (" + given.substr(0, 80) +
                    "...)");
    return false;
  }
  const std::string scheme = Lower(given.substr(0, given.find(':')));
  // No control character at all (a line break, ESC, TAB): a browser or mail client may take
  // one as the end of the link or as a command to its terminal.
  bool controls = std::any_of(given.begin(), given.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  bool allowed = (scheme == "http" || scheme == "https" || scheme == "mailto") && !controls &&
                 given.size() > scheme.size() + 1;
  if (!allowed) {
    Debug::LogError("OpenURL refused: " + given);
    return false;
  }
  const std::string url = scheme == "mailto" ? PlainMailLink(given) : given;
  // Checked before the gate: a link that would be refused never asks a grown-up for nothing.
  if (*g_linkGate) {
    (*g_linkGate)([url] { OpenNow(url); });
    return true;
  }
  return OpenNow(url);
}

}  // namespace engine
