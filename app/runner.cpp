#include "app/runner.h"

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>

#include "app/Monkey.h"
#include "app/game.h"
#include "platform/ad_network.h"
#include "platform/browser.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/frontend.h"
#include "platform/time.h"
#include "platform/trace.h"
#include "scenes/demo_scene.h"
#include "scenes/scenes.h"

namespace fs = std::filesystem;
using namespace engine;

std::string FindAssets(const std::string& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  std::vector<fs::path> candidates;
  if (!ec) {
    candidates.push_back(exe.parent_path() / "../share/shadow-match/assets");
    candidates.push_back(exe.parent_path() / "assets");
  }
#ifdef SM_SOURCE_ASSETS
  candidates.push_back(SM_SOURCE_ASSETS);
#endif
  for (auto& c : candidates)
    if (fs::is_directory(c, ec)) return fs::weakly_canonical(c, ec).string();
  return candidates.empty() ? "assets" : candidates.back().string();
}

namespace {
// The longest a resting screen goes without a frame: each such frame wakes the process, once a
// second on a still menu. Game time keeps pace over the wait, which the engine allowed.
constexpr std::chrono::milliseconds kIdleFrame{1000};

bool WritePng(Renderer& r, const std::string& path) {
  auto pixels = r.ReadPixels();
  if (!pixels) {
    Debug::LogError("Screenshot: this renderer keeps no pixels");
    return false;
  }
  auto png = Assets::EncodePng(*pixels);
  if (png.empty()) {
    Debug::LogError("Screenshot: the frame could not be encoded as PNG");
    return false;
  }
  // Every step checked, the close too: a full disk often shows only when the data is flushed.
  std::ofstream out(path, std::ios::binary);
  if (out)
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (out) out.close();
  if (out.fail()) {
    Debug::LogError("Screenshot: cannot write " + path + ": " +
                    std::generic_category().message(errno));
    return false;
  }
  return true;
}
}  // namespace

void TuneMemory() {
  // Pictures are large and come and go with scenes. A fixed threshold keeps each in a mapping
  // of its own that goes back to the system when freed (glibc would otherwise raise it after
  // the first free and park pictures in heaps that never shrink), and two arenas stop the
  // decoding threads from growing heaps of their own.
#ifdef M_ARENA_MAX                        // glibc's; a browser's heap is one block that only grows
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // NOLINT(concurrency-mt-unsafe): no thread runs yet
  mallopt(M_ARENA_MAX, 2);                // NOLINT(concurrency-mt-unsafe)
#endif
}

namespace {
// The engine's settings for the flags; `headless` with no window to draw in. Empty when the
// game's assets are not there (said on stderr).
std::optional<EngineOptions> EngineOptionsFor(const Flags& flags, bool headless) {
  EngineOptions eo;
  eo.assetsRoot = FindAssets(flags.assetsDir);
  eo.dataDir = flags.dataDir;
  eo.lang = flags.lang;
  eo.region = flags.region;
  eo.seed = flags.seed;
  eo.headless = headless;
  eo.keepLog = flags.log;
  eo.draw = !(flags.fast && flags.screenshot.empty() && headless);
  eo.simulatedTime = flags.fast;
  // A headless frame is a screenshot of the reference canvas unless a size was asked for.
  eo.width = flags.width;
  eo.height = flags.height;
  if (headless && !flags.sizeGiven) eo.width = 1920, eo.height = 1080;
  if (!fs::is_directory(eo.assetsRoot)) {
    std::fprintf(stderr, "The game's assets were not found (looked for %s). Use --assets DIR.\n",
                 eo.assetsRoot.c_str());
    return std::nullopt;
  }
  return eo;
}

// The window (or the headless surface), falling back to headless when no window opens.
std::unique_ptr<Frontend> OpenFrontend(const Flags& flags, const EngineOptions& eo) {
  FrontendOptions fo;
  fo.headless = eo.headless;
  fo.fullscreen = flags.fullscreen;
  fo.renderer = flags.renderer;
  fo.dumpScenePath = flags.dumpScene;  // F9 writes where --dump-scene would
  fo.width = eo.width;
  fo.height = eo.height;
  fo.bootColor = kLoaderBackground;
#ifdef __linux__
  fo.probeProgram = "/proc/self/exe";  // this very binary, wherever it was started from
#endif
  auto frontend = MakeSdlFrontend(fo);
  if (!frontend && !eo.headless) {
    std::fprintf(stderr, "Could not open a window; running headless.\n");
    fo.headless = true;
    if (!flags.sizeGiven) fo.width = 1920, fo.height = 1080;
    frontend = MakeSdlFrontend(fo);
  }
  return frontend;
}

// The window, given to the engine, and the game's first scene asked for (loaded by the first
// frame).
std::unique_ptr<Frontend> OpenAndStart(Engine& engine, const Flags& flags,
                                       const EngineOptions& eo) {
  auto frontend = OpenFrontend(flags, eo);
  Trace::Mark("frontend");
  engine.SetFrontend(frontend.get());
  RegisterGame(flags);
  if (flags.demo) {
    SceneManager::Register(9, "Demo", BuildDemoScene);
    engine.Start(9);
  } else {
    engine.Start(0);
  }
  return frontend;
}

// The desktop's frame loop, until the game quits, the window closes or --quit-after is up.
void RunFrames(Engine& eng, Frontend* frontend, const Flags& flags) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  auto nextFrame = last;
  while (!eng.quit) {
    if (frontend && !frontend->PollEvents(eng)) break;
    double dt;
    if (flags.fast) {
      dt = 1.0 / 60.0;
    } else {
      auto now = clock::now();
      dt = std::chrono::duration<double>(now - last).count();
      last = now;
    }
    eng.Frame(dt);
    if (flags.quitAfter >= 0 && Time::realtimeSinceStartup() >= flags.quitAfter) break;
    if (!flags.fast) {
      int fps = std::max(1, Application::targetFrameRate());
      const auto period = std::chrono::nanoseconds(1000000000 / fps);
      nextFrame += period;
      auto now = clock::now();
      if (nextFrame < now - std::chrono::milliseconds(100)) nextFrame = now;
      // A still screen waiting for the child: no frames until input arrives or a timed routine
      // is due, yet one at least every kIdleFrame so per-frame logic (Update) is never more
      // than that late. Game time stays right: the next frame's delta is the real wait.
      std::chrono::duration<double> idle(eng.SecondsUntilNeeded());
      if (frontend && idle > 2 * period) {
        auto wakeAt = last + std::chrono::duration_cast<clock::duration>(
                                 std::min<std::chrono::duration<double>>(idle, kIdleFrame));
        if (flags.quitAfter >= 0)
          wakeAt = std::min(
              wakeAt,
              last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(
                         flags.quitAfter - Time::realtimeSinceStartup())));
        if (wakeAt > now) frontend->WaitEvents(std::chrono::duration<double>(wakeAt - now).count());
        nextFrame = clock::now();
      } else {
        std::this_thread::sleep_until(nextFrame);
      }
    }
  }
}

// What the run was asked to leave behind (--screenshot, --dump-scene); the exit code.
int WriteOutputs(Engine& eng, const Flags& flags) {
  int rc = Monkey::exitCode;
  if (!flags.screenshot.empty() && !WritePng(eng.renderer(), flags.screenshot)) {
    std::fprintf(stderr, "Could not write the screenshot %s\n", flags.screenshot.c_str());
    rc = 1;
  }
  if (!flags.dumpScene.empty()) {
    std::ofstream out(flags.dumpScene);
    out << eng.DumpScene() << "\n";
    out.close();
    if (out.fail()) {
      std::fprintf(stderr, "Could not write the scene dump %s\n", flags.dumpScene.c_str());
      rc = 1;
    }
  }
  return rc;
}
}  // namespace

int RunGame(const Flags& flags) {
  bool headless = flags.headless;
  if (!headless && !Browser::present() && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "No display found (DISPLAY is not set): running headless.\n");
    headless = true;
  }
  auto eo = EngineOptionsFor(flags, headless);
  if (!eo) return 1;

  if (flags.adFill >= 0) AdNetwork::SetFill(flags.adFill);
  // On the heap: in a web page the frame loop outlives this function's frame.
  Trace::Mark("main");
  auto engine = std::make_unique<Engine>(*eo);
  Trace::Mark("engine");

  if (Browser::present()) {
    // The window with its WebGL renderer comes in a task after this one: in one with the
    // engine's start it held the page for a third of a second, its loading line and input
    // with it. The browser then paces the frames (one per animation frame, none while the
    // tab hides) and keeps the page running after this returns; the engine and window stay
    // for its life. Between frames the page rests as long as the engine says nothing is due.
    Browser::Later([flags, eo = *eo, e = engine.release()] {
      Frontend* fr = OpenAndStart(*e, flags, eo).release();
      using clock = std::chrono::steady_clock;
      Browser::RunFrames([e, fr, last = clock::now()]() mutable {
        if ((fr && !fr->PollEvents(*e)) || e->quit) return -1.0;
        auto now = clock::now();
        e->Frame(std::chrono::duration<double>(now - last).count());
        last = now;
        return e->SecondsUntilNeeded();
      });
    });
    return 0;
  }
  auto frontend = OpenAndStart(*engine, flags, *eo);
  RunFrames(*engine, frontend.get(), flags);
  int rc = WriteOutputs(*engine, flags);
  engine->SetFrontend(nullptr);  // the window goes first; a late background job must not wake it
  return rc;
}
