// Whole-process measurements of shadow-match: start-up milestones, CPU used while the game
// waits, resident memory, and levels per second. Prints one figure per line as
// "name value unit" so bench/run.sh can take medians and build its table.
//
//   measure startup -- build/release/shadow-match --headless --quit-after 0.5
//   measure idle 2 12 -- build/release/shadow-match --size 1280x800 --quit-after 13
//       (also the wake-ups a second of all its threads: switches off the CPU, either kind)
//   measure rss -- build/release/shadow-match --headless --autoplay --quit-after 20
//   measure window -- build/release/shadow-match --size 1280x800   (under an X display)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

pid_t Spawn(const std::vector<std::string>& cmd, const std::string& trace) {
  setenv("SHADOW_MATCH_TRACE", trace.c_str(), 1);  // NOLINT(concurrency-mt-unsafe): one thread
  std::vector<char*> argv;
  for (auto& a : cmd) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(2);  // NOLINT(concurrency-mt-unsafe): one thread
  }
  return pid;
}

// The first time each mark appears in the trace.
std::map<std::string, long long> ReadTrace(const std::string& path) {
  std::map<std::string, long long> marks;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto sp = line.find(' ');
    if (sp == std::string::npos) continue;
    std::string name = line.substr(sp + 1);
    if (!marks.count(name)) marks[name] = std::stoll(line.substr(0, sp));
  }
  return marks;
}

// utime + stime of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), {});
  auto close = s.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(s.substr(close + 2));
  std::string f;
  unsigned long long ut = 0, st = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) ut = std::stoull(f);
    if (i == 15) st = std::stoull(f);
  }
  return static_cast<double>(ut + st) / sysconf(_SC_CLK_TCK);
}

// CPU seconds of every live thread, from the scheduler's nanosecond counts (the tick counts
// of /proc/PID/stat move in 10 ms steps: a quarter of the 0.5 % bar over four seconds), and
// the thread ids they came from.
double ThreadCpuSeconds(pid_t pid, std::vector<std::string>* ids) {
  double total = 0;
  std::error_code ec;
  for (auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (in >> ns) {
      total += ns / 1e9;
      ids->push_back(task.path().filename().string());
    }
  }
  std::sort(ids->begin(), ids->end());
  return total;
}

long RssKb(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size() + 1);
  return 0;
}

// Wake-ups of each live thread so far, by thread id: each voluntary or forced switch off the CPU.
std::map<std::string, long long> Wakeups(pid_t pid) {
  std::map<std::string, long long> byThread;
  std::error_code ec;
  for (auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(task.path() / "status");
    long long n = 0;
    bool any = false;
    for (std::string line; std::getline(in, line);)
      for (const char* field : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
        if (line.rfind(field, 0) == 0) {
          n += std::atoll(line.c_str() + std::strlen(field));
          any = true;
        }
    if (any) byThread[task.path().filename().string()] = n;
  }
  return byThread;
}

// The top-level window whose _NET_WM_PID is `pid`, if one is mapped.
Window MappedWindowOf(Display* d, pid_t pid) {
  static Atom netWmPid = XInternAtom(d, "_NET_WM_PID", False);
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr, found = 0;
  unsigned count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, children[i], netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &left, &data) == Success &&
        data) {
      if (format == 32 && items == 1 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
          found = children[i];
      }
      XFree(data);
    }
  }
  if (children) XFree(children);
  return found;
}

// True once the window shows something other than black in three rows across it (an
// unpainted window on Xvfb's black root shows black).
bool Painted(Display* d, Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || a.width < 1 || a.height < 1) return false;
  for (int row : {a.height / 4, a.height / 2, a.height * 3 / 4}) {
    XImage* img = XGetImage(d, w, 0, row, a.width, 1, AllPlanes, ZPixmap);
    if (!img) continue;
    bool lit = false;
    for (int x = 0; x < a.width && !lit; ++x) lit = (XGetPixel(img, x, 0) & 0xffffff) != 0;
    XDestroyImage(img);
    if (lit) return true;
  }
  return false;
}

bool Alive(pid_t pid) {
  return waitpid(pid, nullptr, WNOHANG) == 0;
}

std::string TempTrace() {
  char tmpl[] = "/tmp/sm-trace-XXXXXX";
  int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  return tmpl;
}

int Usage() {
  std::fprintf(
      stderr,
      "usage: measure startup -- CMD...\n"
      "       measure idle FROM TO -- CMD...   (CPU %% of a core between FROM and TO s)\n"
      "       measure rss -- CMD...            (peak and steady RSS on the board)\n"
      "       measure marks -- CMD...          (every trace mark, ms after exec)\n"
      "       measure window -- CMD...         (ms from exec until its window is mapped\n"
      "                                         and until it is painted; polls each 5 ms)\n");
  return 2;
}

}  // namespace

// Long, and kept whole: one branch a measurement, each the recipe its row in bench/run.sh names.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  auto dash = std::find(args.begin(), args.end(), "--");
  if (dash == args.end() || dash + 1 == args.end()) return Usage();
  std::vector<std::string> cmd(dash + 1, args.end());
  std::vector<std::string> opts(args.begin() + 1, dash);
  const std::string mode = args[0];
  std::string trace = TempTrace();
  Display* display = nullptr;
  if (mode == "window") {
    if (!(display = XOpenDisplay(nullptr))) {
      std::fprintf(stderr, "measure window: no X display\n");
      return 2;
    }
    // Windows come and go while a program starts (SDL makes and drops some of its own).
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }

  long long t0 = NowNs();
  pid_t pid = Spawn(cmd, trace);

  if (mode == "startup" || mode == "marks") {
    int status = 0;
    waitpid(pid, &status, 0);
    auto marks = ReadTrace(trace);
    if (mode == "marks") {
      for (auto& [name, ns] : marks) std::printf("%s %.2f ms\n", name.c_str(), (ns - t0) / 1e6);
    } else {
      if (marks.count("first-frame"))
        std::printf("first-frame %.2f ms\n", (marks["first-frame"] - t0) / 1e6);
      if (marks.count("scene-frame 1"))
        std::printf("menu-interactive %.2f ms\n", (marks["scene-frame 1"] - t0) / 1e6);
    }
    std::remove(trace.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  }

  if (mode == "idle" && opts.size() == 2) {
    double from = std::atof(opts[0].c_str()), to = std::atof(opts[1].c_str());
    auto at = [&](double s) {
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
          std::chrono::nanoseconds(t0 + static_cast<long long>(s * 1e9))));
    };
    at(from);
    std::vector<std::string> ids0, ids1;
    auto w0 = Wakeups(pid);
    double c0 = CpuSeconds(pid), t0 = ThreadCpuSeconds(pid, &ids0);
    at(to);
    double c1 = CpuSeconds(pid), t1 = ThreadCpuSeconds(pid, &ids1);
    auto w1 = Wakeups(pid);
    // Per thread: one started in between counts from its start; one that ended took its own
    // with it (a few switches at most: threads here end only with the game).
    long long woke = 0;
    for (auto& [id, n] : w1) woke += n - (w0.count(id) ? w0[id] : 0);
    // A thread that ended in between took its time with it: then only the ticks tell.
    double used = ids0 == ids1 ? t1 - t0 : c1 - c0;
    std::printf("cpu %.3f %%\n", 100.0 * used / (to - from));
    std::printf("wakeups %.2f /s\nthreads %zu\n", static_cast<double>(woke) / (to - from),
                w1.size());
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::remove(trace.c_str());
    return 0;
  }

  if (mode == "window") {
    // Polled as a person would see it: mapped, then showing its first frame.
    long long mapped = -1, painted = -1;
    Window w = 0;
    const long long giveUp = t0 + 20000000000LL;
    while (painted < 0 && NowNs() < giveUp && Alive(pid)) {
      if (!w && (w = MappedWindowOf(display, pid))) mapped = NowNs();
      if (w && Painted(display, w)) painted = NowNs();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (mapped >= 0) std::printf("window-mapped %.1f ms\n", (mapped - t0) / 1e6);
    if (painted >= 0) std::printf("window-shown %.1f ms\n", (painted - t0) / 1e6);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(display);
    // The game's own marks beside them, to see where a slow start went.
    for (auto& [name, ns] : ReadTrace(trace))
      std::printf("mark %s %.2f ms\n", name.c_str(), (ns - t0) / 1e6);
    std::remove(trace.c_str());
    return painted >= 0 ? 0 : 1;
  }

  if (mode == "rss") {
    long peak = 0, last = 0;
    bool onBoard = false;
    while (Alive(pid)) {
      if (!onBoard) onBoard = ReadTrace(trace).count("scene-frame 2") > 0;
      if (onBoard) {
        long now = RssKb(pid, "VmRSS:");
        if (now > 0) last = now;
        peak = std::max(peak, RssKb(pid, "VmHWM:"));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::printf("rss-peak %.1f MB\nrss-steady %.1f MB\n", peak / 1024.0, last / 1024.0);
    std::remove(trace.c_str());
    return onBoard ? 0 : 1;
  }
  kill(pid, SIGTERM);
  return Usage();
}
