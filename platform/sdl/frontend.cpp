// The SDL2 front end. With a window: an accelerated renderer with vsync, or our software canvas
// where there is none or it is a software rasterizer; mouse and touch, F11 fullscreen.
// Headless: no window and no display, the same frames drawn by SDL's software renderer into a
// surface of the asked size.
#include "platform/sdl/frontend.h"

#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/assets.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/renderer.h"
#include "platform/trace.h"

namespace engine {

// ---------------------------------------------------------------- the renderer choice

bool IsSoftwareRasterizer(std::string_view glRenderer) {
  std::string s(glRenderer);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe",
                           "swiftshader", "gdi generic", "basic render", "software renderer"})
    if (s.find(name) != std::string::npos) return true;
  return false;
}

RendererChoice ChooseRenderer(std::string_view asked, const RendererProbe& p) {
  if (asked == "software") return {true, "software canvas, as asked"};
  if (asked == "gl") return {false, "GPU renderer, as asked"};
  if (!p.opened)
    return {true, "software canvas: no accelerated renderer (" +
                      (p.error.empty() ? std::string("none made") : p.error) + ")"};
  if (!p.accelerated)
    return {true, "software canvas: SDL's " + p.name + " renderer is not accelerated"};
  if (IsSoftwareRasterizer(p.gl))
    return {true, "software canvas: the OpenGL renderer is " + p.gl + ", a software rasterizer"};
  return {false, p.name + (p.gl.empty() ? "" : " on " + p.gl)};
}

namespace {
volatile sig_atomic_t g_hangUp = 0;  // a SIGHUP came

using GetString = const unsigned char* (*)(unsigned);

// The OpenGL driver's vendor, renderer and version of the current context, if there is one.
void ReadGlIdentity(RendererProbe& p) {
  if (!SDL_GL_GetCurrentContext()) return;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return;
  auto text = [&](unsigned name) {
    const unsigned char* s = get(name);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  p.vendor = text(0x1F00);
  p.gl = text(0x1F01);
  p.version = text(0x1F02);
}

// SDL's video with no compose sequences for typed text. The game takes no text (its keys are
// Escape, F9, F11, F12 and the backquote), and the input method SDL opens on X11 reads the
// locale's table of them, some 6,000 lines, at each start: a quarter of the time to the first
// window. The setting is put back at once, so that what the game starts (a link's browser)
// composes as the user set it; changed only while no other thread could be reading it.
int StartVideo(Uint32 subsystems) {
#ifdef __linux__
  struct stat task {};
  if (stat("/proc/self/task", &task) != 0 || task.st_nlink != 3)  // not this process's only thread
    return SDL_InitSubSystem(subsystems);
  // NOLINTBEGIN(concurrency-mt-unsafe): this is the process's only thread
  const char* was = std::getenv("XCOMPOSEFILE");
  const std::optional<std::string> users = was ? std::optional<std::string>(was) : std::nullopt;
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  const int rc = SDL_InitSubSystem(subsystems);
  if (users)
    setenv("XCOMPOSEFILE", users->c_str(), 1);
  else
    unsetenv("XCOMPOSEFILE");
  // NOLINTEND(concurrency-mt-unsafe)
  return rc;
#else
  return SDL_InitSubSystem(subsystems);
#endif
}

// In the probing child: a hidden window's accelerated renderer, told as seven lines.
// (A page starts no child: there it goes unused.)
[[maybe_unused]] std::string ProbeHere() {
  RendererProbe p;
  if (StartVideo(SDL_INIT_VIDEO) != 0) {
    p.error = SDL_GetError();
  } else if (SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN)) {
    if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
      SDL_RendererInfo info{};
      if (SDL_GetRendererInfo(r, &info) == 0) {
        p.opened = true;
        p.accelerated = info.flags & SDL_RENDERER_ACCELERATED;
        p.name = info.name ? info.name : "?";
        ReadGlIdentity(p);
      }
    } else {
      p.error = SDL_GetError();
    }
  } else {
    p.error = SDL_GetError();
  }
  auto line = [](std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s + "\n";
  };
  return line(p.opened ? "1" : "0") + line(p.accelerated ? "1" : "0") + line(p.name) + line(p.gl) +
         line(p.vendor) + line(p.version) + line(p.error);
}

std::optional<RendererProbe> g_probed;  // the machine's GPU does not change while the game runs

#ifndef __EMSCRIPTEN__
// What a probe's process does: looks, at a lower priority than the game it is for, and writes
// the answer to `fd`; false when it could not be written whole.
bool LookAndAnswer(int fd) {
  if (nice(10) == -1) {
  }
  const std::string s = ProbeHere();
  for (size_t at = 0; at < s.size();) {
    ssize_t n = write(fd, s.data() + at, s.size() - at);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}
#endif

}  // namespace

// ---------------------------------------------------------------- the probing child

// Forked before SDL's video starts here (a forked child shares this process's connections),
// it waits until it is told to look, so a start that already knows its renderer pays nothing
// but the fork, and the look itself never holds up the window.
class RendererProbeChild {
 public:
  RendererProbeChild() = default;
  RendererProbeChild(const RendererProbeChild&) = delete;
  RendererProbeChild& operator=(const RendererProbeChild&) = delete;
  ~RendererProbeChild() { Cancel(); }

  /// Readies the child: with `program` (the game itself), a fresh process of it is started
  /// only when told to look, so nothing is shared with this one and nothing waits meanwhile;
  /// without, one is forked now, before SDL's video starts. False (with `error()`) when it
  /// cannot be.
  bool Start(const std::string& program = "") {
#ifdef __EMSCRIPTEN__
    (void)program;
    return Fail("no child processes in a page");
#else
    if (!program.empty()) {
      program_ = program;
      return true;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) return Fail("video already started");
    int answer[2], go[2];
    if (pipe(answer) != 0) return Fail("no pipe for the probe");
    if (pipe(go) != 0) {
      close(answer[0]);
      close(answer[1]);
      return Fail("no pipe for the probe");
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(answer[0]);
      close(go[1]);
      char c = 0;
      // Told to look, or the game ended or knew its renderer (the pipe closed): then nothing.
      if (read(go[0], &c, 1) != 1) _exit(0);
      LookAndAnswer(answer[1]);
      _exit(0);  // nothing of this process's own to flush or tear down
    }
    close(answer[1]);
    close(go[0]);
    if (pid_ < 0) {
      close(answer[0]);
      close(go[1]);
      return Fail("cannot start the probe");
    }
    answerFd_ = answer[0];
    goFd_ = go[1];
    return true;
#endif
  }

  bool waiting() const {
    return goFd_ >= 0 || (!program_.empty() && !spawned_);
  }  // started, not told to look yet
  bool looking() const {
    return answerFd_ >= 0 && goFd_ < 0;
  }
  const std::string& error() const {
    return error_;
  }

  void Go() {
#ifndef __EMSCRIPTEN__
    if (waiting() && !program_.empty()) return Spawn();
#endif
    if (goFd_ < 0) return;
    char c = 'g';
    if (write(goFd_, &c, 1) != 1) error_ = "the probe could not be told to look";
    close(goFd_);
    goFd_ = -1;
    goneAt_ = SDL_GetTicks64();
  }

  /// Ends the child (it exits when its pipe closes; one that hangs in a driver is killed).
  void Cancel() {
    if (pid_ <= 0) return;
    const bool wasLooking = looking();
    if (goFd_ >= 0) close(goFd_);
    if (answerFd_ >= 0) close(answerFd_);
    goFd_ = answerFd_ = -1;
    if (wasLooking) kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  /// The answer once the child has given it (waiting up to `waitMs` for it), else nothing. A
  /// driver that hangs gets five seconds.
  std::optional<RendererProbe> Answer(int waitMs) {
    if (!looking()) return std::nullopt;
    for (char buf[512];;) {
      const Uint64 now = SDL_GetTicks64(), deadline = goneAt_ + 5000;
      if (now >= deadline) return Finish("the probe gave no answer in 5 s");
      pollfd in{answerFd_, POLLIN, 0};
      int ready = poll(&in, 1, static_cast<int>(std::min<Uint64>(waitMs, deadline - now)));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) {
        if (waitMs == 0) return std::nullopt;
        continue;  // the wait was the deadline's
      }
      ssize_t n = read(answerFd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Finish("");
      text_.append(buf, static_cast<size_t>(n));
    }
  }

 private:
  bool Fail(std::string why) {
    error_ = std::move(why);
    return false;
  }
#ifndef __EMSCRIPTEN__
  // The game run again as "program --renderer-probe": it looks at once and answers on its
  // standard output (RunRendererProbe). A forked copy waiting beside the game made every page
  // the game wrote before its first frame a copy (some 3 ms of a 40 ms start).
  void Spawn() {
    spawned_ = true;
    goneAt_ = SDL_GetTicks64();
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
      error_ = "no pipe for the probe";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, answer[1], STDOUT_FILENO);
    std::string flag = "--renderer-probe";
    char* argv[] = {program_.data(), flag.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(answer[1]);
    if (rc != 0) {
      close(answer[0]);
      error_ = "cannot start the probe " + program_ + ": " + std::generic_category().message(rc);
      Debug::LogWarning("Renderer: " + error_);
      return;
    }
    pid_ = pid;
    answerFd_ = answer[0];
  }
#endif
  RendererProbe Finish(const std::string& timeout) {
    if (!timeout.empty()) kill(pid_, SIGKILL);
    close(answerFd_);
    answerFd_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    RendererProbe p;
    std::istringstream lines(text_);
    std::string opened, accelerated;
    if (timeout.empty() && std::getline(lines, opened) && std::getline(lines, accelerated) &&
        std::getline(lines, p.name) && std::getline(lines, p.gl) && std::getline(lines, p.vendor) &&
        std::getline(lines, p.version) && std::getline(lines, p.error)) {
      p.opened = opened == "1";
      p.accelerated = accelerated == "1";
    } else {
      p = {};
      p.error = !timeout.empty() ? timeout
                : WIFSIGNALED(status)
                    ? "the probe crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                    : "the probe gave no answer";
    }
    g_probed = p;
    return p;
  }

  std::string program_;  // started afresh when told to look; "" = forked, waiting
  bool spawned_ = false;
  pid_t pid_ = -1;
  int answerFd_ = -1, goFd_ = -1;
  Uint64 goneAt_ = 0;
  std::string text_, error_;
};

int RunRendererProbe() {
#ifdef __EMSCRIPTEN__
  return 1;
#else
  return LookAndAnswer(STDOUT_FILENO) ? 0 : 1;
#endif
}

RendererProbe ProbeRenderer() {
  if (g_probed) return *g_probed;
  RendererProbeChild child;
  if (!child.Start()) {
    RendererProbe p;
    p.error = child.error();
    return p;
  }
  child.Go();
  return *child.Answer(5000);
}

// ---------------------------------------------------------------- the remembered choice

bool RememberedRenderer::SameMachine(const RememberedRenderer& o) const {
  return videoDriver == o.videoDriver && glVendor == o.glVendor && glRenderer == o.glRenderer &&
         glVersion == o.glVersion;
}

std::optional<RememberedRenderer> ParseRememberedRenderer(std::string_view text) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  RememberedRenderer r;
  for (auto [key, out] : {std::pair{"videoDriver", &r.videoDriver},
                          {"glVendor", &r.glVendor},
                          {"glRenderer", &r.glRenderer},
                          {"glVersion", &r.glVersion},
                          {"why", &r.why}}) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    *out = it->get<std::string>();
  }
  auto renderer = j.find("renderer");
  if (renderer == j.end() || !renderer->is_string()) return std::nullopt;
  if (*renderer == "software")
    r.software = true;
  else if (*renderer == "gpu")
    r.software = false;
  else
    return std::nullopt;
  if (r.videoDriver.empty()) return std::nullopt;
  return r;
}

std::string FormatRememberedRenderer(const RememberedRenderer& r) {
  nlohmann::json j = {{"videoDriver", r.videoDriver},
                      {"glVendor", r.glVendor},
                      {"glRenderer", r.glRenderer},
                      {"glVersion", r.glVersion},
                      {"renderer", r.software ? "software" : "gpu"},
                      {"why", r.why}};
  // Invalid UTF-8 from a driver is written replaced, not refused.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

namespace {

std::string MemoryPath() {
  return Device::persistentDataPath() + "/renderer.json";
}

std::optional<RememberedRenderer> ReadMemory() {
  std::ifstream in(MemoryPath(), std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(std::size_t{64} * 1024, '\0');  // a few hundred bytes when sound
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return ParseRememberedRenderer(text);
}

void WriteMemory(const RememberedRenderer& r) {
  // Written aside and renamed over: a start that is killed meanwhile finds the old one whole.
  const std::string path = MemoryPath(), aside = path + ".new";
  {
    std::ofstream out(aside, std::ios::binary | std::ios::trunc);
    out << FormatRememberedRenderer(r);
    out.close();
    if (out.fail()) {
      Debug::LogWarning("Renderer: cannot remember the choice in " + path);
      std::remove(aside.c_str());
      return;
    }
  }
  if (std::rename(aside.c_str(), path.c_str()) != 0) {
    Debug::LogWarning("Renderer: cannot remember the choice in " + path);
    std::remove(aside.c_str());
  }
}

RememberedRenderer MemoryOf(const std::string& videoDriver, const RendererProbe& p,
                            const RendererChoice& c) {
  RememberedRenderer r;
  r.videoDriver = videoDriver;
  r.glVendor = p.vendor;
  r.glRenderer = p.gl;
  r.glVersion = p.version;
  r.software = c.software;
  r.why = c.why;
  return r;
}

}  // namespace

namespace {

class SdlFrontend : public Frontend {
 public:
  explicit SdlFrontend(const FrontendOptions& o) : o_(o) {}
  ~SdlFrontend() override;
  bool Open();

  Renderer& renderer() override { return *renderer_; }
  AudioDevice& audio() override { return *audio_; }
  bool PollEvents(Engine& engine) override;
  void WaitEvents(double seconds) override;
  void Wake() override;

 private:
  Vec2 MousePixels(int x, int y) const;
  Vec2 FingerPixels(float x, float y) const;
  int FingerId(SDL_TouchID touch, SDL_FingerID finger, bool add);
  void Flush(Engine& engine);
  void ReleaseAll(Engine& engine);
  void ToggleFullscreen();
  void WriteDump(Engine& engine);
  /// Makes the window's renderer as `choice` says, the software canvas should the GPU's fail.
  bool MakeRenderer(RendererChoice choice);
  /// The GPU renderer's own OpenGL driver, instead of a probe, checked against the memory.
  void CheckOwnGl();
  /// Takes a look at the machine: remembers it, and changes the renderer if it should.
  void Decide(const RendererProbe& probe);
  /// The window's icon, once the first frame is out: decoding it would only delay that.
  void SetIcon();
  bool iconSet_ = false;
  /// Starts the waiting probe when due, and takes its answer once it has one.
  void FollowProbe();
  /// Pictures keep as many pixels as the window shows of the reference canvas.
  void FollowWindowScale();

  Uint64 resizedAt_ = 0;  // a size change waiting to settle before pictures follow it

  FrontendOptions o_;
  Uint32 subsystems_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<RendererProbeChild> probe_;
  std::optional<RememberedRenderer> memory_;
  RendererProbe unprobed_;  // why there is no probe, when there is none
  std::string videoDriver_;
  bool software_ = true;    // the window draws with the software canvas
  bool gpuFailed_ = false;  // this run could not start the GPU renderer
  Uint64 goAt_ = 0;         // when the waiting probe looks (0: when told)

  Uint32 buttons_ = 0;  // mouse buttons held: any of them is the one pointer's press
  Vec2 mouse_;
  std::optional<Vec2> mouseMove_;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  std::map<int, Vec2> fingerPos_, fingerMoves_;
};

SdlFrontend::~SdlFrontend() {
  // The engine may outlive its front end (declared first, destroyed last): hand it back its
  // own null renderer and silent sound so nothing reaches freed textures or a closed window.
  if (Engine::exists() && renderer_ && &Engine::current().renderer() == renderer_.get())
    Engine::current().SetFrontend(nullptr);
  if (window_ && renderer_)
    Debug::Log("Window closed: " + std::to_string(renderer_->framesDrawn()) + " frames drawn, " +
               std::to_string(renderer_->framesSkipped()) + " skipped while hidden");
  probe_.reset();
  renderer_.reset();  // textures before their renderer
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

// Long, and kept whole: SDL's start-up is an order of steps that depend on each other (the
// probe before any display connection, hints before the video, the window before its renderer),
// and read top to bottom it is that order.
bool SdlFrontend::Open() {
  // Before anything of SDL's starts here: a forked probe must not share a display connection.
  // It waits to be told to look (or not); the game's own probe starts only then.
  if (!o_.headless && o_.renderer.empty()) {
    probe_ = std::make_unique<RendererProbeChild>();
    if (!probe_->Start(o_.probeProgram)) {
      unprobed_.error = probe_->error();
      probe_.reset();
    }
  }

  // A finger is a finger: SDL's pretend mouse for touches (and pretend touches for the
  // mouse) would deliver every press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetMainReady();
  // SDL ends the game on SIGTERM and SIGINT; a closed terminal (SIGHUP) ends it as cleanly,
  // rather than killing it halfway through a write.
  g_hangUp = 0;
  struct sigaction hangUp {};
  hangUp.sa_handler = [](int) { g_hangUp = 1; };
  sigemptyset(&hangUp.sa_mask);
  sigaction(SIGHUP, &hangUp, nullptr);

  if (o_.headless) {
    audio_ = MakeMixerAudio(true);
    // No video subsystem and no display: the software renderer draws into plain memory.
    // Events still run, so Ctrl+C ends a headless run cleanly and tests can send events.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) subsystems_ = SDL_INIT_EVENTS;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, o_.width), std::max(1, o_.height), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
      Debug::LogError(std::string("Headless surface: ") + SDL_GetError());
      return false;
    }
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
      Debug::LogError(std::string("Software renderer: ") + SDL_GetError());
      return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdl_, nullptr, surface_);
    FollowWindowScale();
    return true;
  }

  if (StartVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("Cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(64, o_.width), std::max(64, o_.height), flags);
  if (!window_) {
    Debug::LogError(std::string("Cannot open the window: ") + SDL_GetError());
    return false;
  }
  Trace::Mark("window");
  if (const char* driver = SDL_GetCurrentVideoDriver()) videoDriver_ = driver;

  // What this machine's renderer turned out to be last time; a first start draws in software
  // until the probe has looked.
  RendererChoice choice;
  if (!o_.renderer.empty()) {
    choice = ChooseRenderer(o_.renderer, {});
  } else {
    memory_ = ReadMemory();
    if (memory_ && memory_->videoDriver != videoDriver_) memory_.reset();
    if (memory_) {
      choice = {memory_->software, memory_->why + " (remembered)"};
    } else if (probe_) {
      choice = {true, "software canvas until the renderer probe has looked"};
      goAt_ = SDL_GetTicks64();  // as soon as the first frame is out
    } else {
      choice = ChooseRenderer("", unprobed_);  // no probe here (a page): what SDL offers
    }
  }
  if (!MakeRenderer(choice)) return false;
  Trace::Mark("renderer");
  if (o_.bootColor.a > 0) {
    auto byte = [](float v) {
      return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    SDL_SetRenderDrawColor(sdl_, byte(o_.bootColor.r), byte(o_.bootColor.g), byte(o_.bootColor.b),
                           255);
    SDL_RenderClear(sdl_);
    SDL_RenderPresent(sdl_);
  }
  // After the first colour is out: the hint asks the X server a question and moves the window.
  SDL_SetWindowMinimumSize(window_, 320, 180);
  if (probe_ && probe_->waiting()) {
    if (!software_)
      CheckOwnGl();  // the GPU renderer tells its driver itself: no probe needed
    else if (!goAt_)
      goAt_ = SDL_GetTicks64() + 1000;  // a look once the menu is up, for a changed machine
  }

  // Sound after the window, opened when first wanted: a clip decoded before would find the
  // device this picks (without one, or headless, a silent one of the same timing).
  audio_ = MakeMixerAudio(false);
  return true;
}

bool SdlFrontend::MakeRenderer(RendererChoice choice) {
  if (!choice.software) {
    sdl_ = SDL_CreateRenderer(
        window_, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl_) {
      gpuFailed_ = true;
      choice = {true, std::string("software canvas: the GPU renderer failed to start (") +
                          SDL_GetError() + ")"};
      Debug::LogWarning("Renderer: " + choice.why);
      // What was remembered no longer holds: look again.
      if (probe_ && probe_->waiting()) probe_->Go();
    }
  }
#ifdef __EMSCRIPTEN__
  // A page without WebGL: SDL's software frame there has one pixel per CSS pixel and is put on
  // the canvas unscaled, while a high-density canvas has two or three times as many; the game
  // would fill its top-left corner and taps land beside their controls. A window without the
  // high-density wish has a canvas of the frame's own size, which the browser stretches.
  if (!sdl_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_ALLOW_HIGHDPI)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const Uint32 flags =
        SDL_GetWindowFlags(window_) & (SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_DestroyWindow(window_);
    window_ = SDL_CreateWindow(o_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(64, w), std::max(64, h), flags);
    if (!window_) {
      Debug::LogError(std::string("Cannot open the window again: ") + SDL_GetError());
      return false;
    }
  }
#endif
  if (!sdl_) {
    // Straight to the window: no GPU renderer behind the window's surface either.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdl_) {
    Debug::LogError(std::string("Cannot draw in the window: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  if (!choice.software && SDL_GetRendererInfo(sdl_, &info) == 0 && info.name &&
      choice.why.find(info.name) == std::string::npos)
    choice.why += std::string(" (SDL's ") + info.name + ")";
  Debug::Log("Renderer: " + choice.why);
  software_ = choice.software;
  renderer_ = std::make_unique<SdlRenderer>(sdl_, window_);
  FollowWindowScale();
  return true;
}

void SdlFrontend::CheckOwnGl() {
  RendererProbe own;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl_, &info) == 0) {
    own.opened = true;
    own.accelerated = info.flags & SDL_RENDERER_ACCELERATED;
    own.name = info.name ? info.name : "?";
  }
  ReadGlIdentity(own);
  probe_->Cancel();
  probe_.reset();
  Decide(own);
}

void SdlFrontend::Decide(const RendererProbe& p) {
  RendererChoice choice = ChooseRenderer("", p);
  if (gpuFailed_ && !choice.software)
    choice = {true, "software canvas: the GPU renderer (" + p.name +
                        (p.gl.empty() ? "" : " on " + p.gl) + ") failed to start here"};
  RememberedRenderer now = MemoryOf(videoDriver_, p, choice);
  // The same machine as remembered, and its choice started: nothing to change.
  if (memory_ && memory_->SameMachine(now) && !gpuFailed_) return;
  if (!memory_ || !memory_->SameMachine(now) || memory_->software != now.software ||
      memory_->why != now.why)
    WriteMemory(now);
  memory_ = now;
  if (choice.software == software_) {
    Debug::Log("Renderer: " + choice.why);
    return;
  }
  // Another renderer for the window: every texture goes with the old one.
  renderer_.reset();
  SDL_DestroyRenderer(sdl_);
  sdl_ = nullptr;
  if (!MakeRenderer(choice) && !MakeRenderer({true, "software canvas: " + choice.why})) {
    Debug::LogError("Renderer: the window has no renderer left");
    return;
  }
  if (Engine::exists()) Engine::current().Invalidate();
}

void SdlFrontend::FollowProbe() {
  if (!probe_) return;
  if (probe_->waiting()) {
    // Never before the first frame: on two cores the look would take one from it.
    if (goAt_ && SDL_GetTicks64() >= goAt_ && renderer_->framesDrawn() > 0) probe_->Go();
    return;
  }
  if (auto answer = probe_->Answer(0)) {
    probe_.reset();
    Decide(*answer);
  }
}

void SdlFrontend::SetIcon() {
  iconSet_ = true;
#ifdef __EMSCRIPTEN__
  return;  // a page's icons are its manifest's; the picture is not in its download
#endif
  // The window keeps its own copy: a megabyte of pixels need not stay cached beside it.
  Assets::KeepOnlyWhileHeld("Textures/UI/Icon");
  if (auto icon = Assets::LoadPicture("Textures/UI/Icon")) {
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(icon->rgba.data()), icon->width, icon->height, 32,
            icon->width * 4, SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(window_, s);
      SDL_FreeSurface(s);
    }
  }
}

void SdlFrontend::FollowWindowScale() {
  resizedAt_ = 0;
  // Full-screen pictures are 1920 × 1080 files whichever way the canvas stands; the canvas
  // stands upright in a window taller than wide.
  const float across = renderer_->width() / Camera::kReferenceWidth,
              down = renderer_->height() / Camera::kReferenceHeight;
  const float canvas = renderer_->height() > renderer_->width()
                           ? std::min(renderer_->width() / Camera::kReferenceHeight,
                                      renderer_->height() / Camera::kReferenceWidth)
                           : std::min(across, down);
  Assets::SetDrawScale(canvas, std::max(across, down));
}

// ---------------------------------------------------------------- input

Vec2 SdlFrontend::MousePixels(int x, int y) const {
  // Mouse positions come in window points; on a high-density screen the frame has more
  // pixels than that.
  if (!window_) return {static_cast<float>(x), static_cast<float>(y)};
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  float kx = ww > 0 ? static_cast<float>(renderer_->width()) / ww : 1;
  float ky = wh > 0 ? static_cast<float>(renderer_->height()) / wh : 1;
  return {x * kx, y * ky};
}

Vec2 SdlFrontend::FingerPixels(float x, float y) const {
  return {x * renderer_->width(), y * renderer_->height()};
}

int SdlFrontend::FingerId(SDL_TouchID touch, SDL_FingerID finger, bool add) {
  auto key = std::make_pair(touch, finger);
  if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
  if (!add) return -1;
  // The smallest free id from 1: SDL's finger ids are large and never reused.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; }))
    ++id;
  fingers_[key] = id;
  return id;
}

void SdlFrontend::Flush(Engine& engine) {
  // Moves are sent once per poll (the latest), before any press or release.
  if (mouseMove_) engine.PointerMove(0, *mouseMove_);
  mouseMove_.reset();
  for (auto& [id, pos] : fingerMoves_) engine.PointerMove(id, pos);
  fingerMoves_.clear();
}

void SdlFrontend::ReleaseAll(Engine& engine) {
  // Focus lost mid-press (a system dialog, another window): its release never comes.
  Flush(engine);
  if (buttons_) engine.PointerUp(0, mouse_);
  buttons_ = 0;
  for (auto& [key, id] : fingers_) engine.PointerUp(id, fingerPos_[id]);
  fingers_.clear();
  fingerPos_.clear();
}

void SdlFrontend::ToggleFullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    Debug::LogWarning(std::string("Fullscreen: ") + SDL_GetError());
  renderer_->RefreshSize();
}

void SdlFrontend::WriteDump(Engine& engine) {
  std::string path = o_.dumpScenePath.empty() ? Device::persistentDataPath() + "/scene-dump.json"
                                              : o_.dumpScenePath;
  std::ofstream out(path);
  out << engine.DumpScene() << "\n";
  out.close();
  if (!out.fail())
    Debug::Log("Scene dump written to " + path);
  else
    Debug::LogError("Cannot write the scene dump " + path);
}

// Pushed by Wake; PollEvents drops it like any event it has no use for.
Uint32 WakeEventType() {
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

void SdlFrontend::WaitEvents(double seconds) {
  // Without a window SDL would poll for events every millisecond instead of waiting.
  if (!window_) return Frontend::WaitEvents(seconds);
  int ms = static_cast<int>(std::ceil(seconds * 1000));
  if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

void SdlFrontend::Wake() {
  if (!window_ || WakeEventType() == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  e.type = WakeEventType();
  SDL_PushEvent(&e);
}

// Long, and kept whole: one switch over SDL's events, each case a few lines, read as a table of
// what every event means to the game.
bool SdlFrontend::PollEvents(Engine& engine) {
  if (g_hangUp) {
    Flush(engine);
    return false;
  }
  if (!subsystems_) return true;
  FollowProbe();
  audio_->Rest();
  if (window_ && !iconSet_ && renderer_->framesDrawn() > 0) SetIcon();
  renderer_->RefreshSize();
  // A window dragged larger sends many sizes: pictures are decoded again once it settles.
  if (resizedAt_ && SDL_GetTicks64() - resizedAt_ >= 300) {
    FollowWindowScale();
    engine.Invalidate();
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Flush(engine);
        return false;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          Flush(engine);
          return false;
        }
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            renderer_->RefreshSize();
            resizedAt_ = std::max<Uint64>(1, SDL_GetTicks64());
            engine.Invalidate();
            break;
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            // Seen again (or uncovered): a resting screen is drawn anew, frames skipped while
            // hidden included.
            engine.visible = true;
            engine.Invalidate();
            break;
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_MINIMIZED:
            engine.visible = false;  // the daily play time does not count meanwhile
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseAll(engine);
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        renderer_->DropTextures();
        engine.Invalidate();
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        mouse_ = MousePixels(e.motion.x, e.motion.y);
        mouseMove_ = mouse_;  // with or without a button: hover follows the mouse
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        Flush(engine);
        mouse_ = MousePixels(e.button.x, e.button.y);
        Uint32 bit = 1u << (e.button.button & 31);
        bool wasDown = buttons_ != 0;
        if (e.type == SDL_MOUSEBUTTONDOWN)
          buttons_ |= bit;
        else
          buttons_ &= ~bit;
        if (!wasDown && buttons_) engine.PointerDown(0, mouse_);
        if (wasDown && !buttons_) engine.PointerUp(0, mouse_);
        break;
      }
      case SDL_FINGERDOWN: {
        Flush(engine);
        int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, true);
        fingerPos_[id] = FingerPixels(e.tfinger.x, e.tfinger.y);
        engine.PointerDown(id, fingerPos_[id]);
        break;
      }
      case SDL_FINGERMOTION: {
        int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
        if (id < 0) break;
        fingerPos_[id] = fingerMoves_[id] = FingerPixels(e.tfinger.x, e.tfinger.y);
        break;
      }
      case SDL_FINGERUP: {
        int id = FingerId(e.tfinger.touchId, e.tfinger.fingerId, false);
        if (id < 0) break;
        Flush(engine);
        engine.PointerUp(id, FingerPixels(e.tfinger.x, e.tfinger.y));
        fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
        fingerPos_.erase(id);
        break;
      }
      case SDL_KEYDOWN: {
        if (e.key.repeat) break;
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
          engine.KeyDown(Key::Escape);
        } else if (k == SDLK_F11) {
          ToggleFullscreen();
          engine.KeyDown(Key::F11);
        } else if (k == SDLK_BACKQUOTE) {
          engine.KeyDown(Key::Backquote);
        } else if (k == SDLK_F12) {
          engine.KeyDown(Key::F12);  // the game's screenshot key
        } else if (k == SDLK_F9) {
          WriteDump(engine);
        } else if (k == SDLK_TAB) {
          engine.KeyDown(e.key.keysym.mod & KMOD_SHIFT ? Key::BackTab : Key::Tab);
        } else if (k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_UP || k == SDLK_DOWN) {
          engine.KeyDown(k == SDLK_LEFT    ? Key::Left
                         : k == SDLK_RIGHT ? Key::Right
                         : k == SDLK_UP    ? Key::Up
                                           : Key::Down);
        } else if (k == SDLK_SPACE) {
          engine.KeyDown(Key::Space);
        } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
          engine.KeyDown(Key::Enter);
        } else if (k == SDLK_BACKSPACE) {
          engine.KeyDown(Key::Backspace);
        } else if (k >= SDLK_0 && k <= SDLK_9) {
          engine.KeyDown(DigitKey(static_cast<int>(k - SDLK_0)));
        } else if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
          engine.KeyDown(DigitKey(static_cast<int>(k - SDLK_KP_1) + 1));
        } else if (k == SDLK_KP_0) {
          engine.KeyDown(Key::Digit0);
        }
        break;
      }
      default:
        break;
    }
  }
  Flush(engine);
  return true;
}

}  // namespace

std::unique_ptr<Frontend> MakeSdlFrontend(const FrontendOptions& options) {
  auto f = std::make_unique<SdlFrontend>(options);
  if (!f->Open()) return nullptr;
  return f;
}

}  // namespace engine
