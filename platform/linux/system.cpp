// The desktop's side of the system the core runs on (Linux): its network interfaces and
// routes, xdg-open for links, and GNOME's wish for less motion. platform/web/browser.cpp is the
// page's side.
#include "platform/core/system.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/log.h"

extern char** environ;

namespace engine {

namespace {
// The interfaces the kernel has a route through (IPv4 and IPv6 tables).
std::set<std::string> RoutedInterfaces() {
  std::set<std::string> out;
  std::ifstream v4("/proc/net/route");
  std::string line;
  std::getline(v4, line);  // the header
  while (std::getline(v4, line)) {
    std::istringstream in(line);
    std::string iface;
    if (in >> iface) out.insert(iface);
  }
  std::ifstream v6("/proc/net/ipv6_route");
  while (std::getline(v6, line)) {
    std::istringstream in(line);
    std::string field, iface;
    for (int i = 0; i < 10 && in >> field; ++i) iface = field;  // the device is the tenth field
    if (!iface.empty() && iface != "lo") out.insert(iface);
  }
  return out;
}
}  // namespace

NetworkReachability SystemReachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  std::set<std::string> up;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
    int family = a->ifa_addr->sa_family;
    if (family == AF_INET || family == AF_INET6) up.insert(a->ifa_name);
  }
  freeifaddrs(list);
  if (up.empty()) return NetworkReachability::NotReachable;
  for (auto& iface : RoutedInterfaces())
    if (up.count(iface)) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return NetworkReachability::NotReachable;
}

bool OpenWithSystem(const std::string& url) {
  // The URL is one argument of xdg-open; no shell ever sees it.
  std::string arg = url;
  char* argv[] = {const_cast<char*>("xdg-open"), arg.data(), nullptr};
  pid_t pid = 0;
  if (int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ); rc != 0) {
    Debug::LogError(rc == ENOENT ? std::string("OpenURL: xdg-open is not available")
                                 : std::string("OpenURL: cannot start xdg-open: ") +
                                       std::generic_category().message(rc));
    return false;
  }
  // Reap it in the background so no zombie stays behind.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

void OfferToUser(const std::string&, const std::string&) {
  // The new file is in the user's own pictures folder already.
}

std::string ProgramOutput(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[512];
    // Read to the end, so the program never blocks on a full pipe; keep what a line needs.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
      if (out.size() < (64 << 10)) out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

namespace {
// GNOME's "Reduce animation" (Settings, Accessibility) as `gsettings` prints it; no setting of
// another desktop is read, and without gsettings motion stays as it is.
bool GnomeAnimationsOff() {
  return ProgramOutput({"gsettings", "get", "org.gnome.desktop.interface", "enable-animations"})
             .rfind("false", 0) == 0;
}
}  // namespace

bool SystemAsksReducedMotion() {
  // Asked once, beside the game: the answer is there long before a board needs it.
  static std::shared_future<bool> asked = std::async(std::launch::async, GnomeAnimationsOff);
  return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready && asked.get();
}

}  // namespace engine
