// The SDL2 front end. With a window: an accelerated renderer with vsync, or our software canvas
// where there is none or it is a software rasterizer; mouse and touch, F11 fullscreen.
// Headless: no window and no display, the same frames drawn by SDL's software renderer into a
// surface of the asked size.
#include "platform/sdl/frontend.h"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/assets.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/sdl/renderer.h"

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

// In the probing child: a hidden window's accelerated renderer, told as five lines.
std::string ProbeHere() {
  RendererProbe p;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    p.error = SDL_GetError();
  } else if (SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN)) {
    if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) {
      SDL_RendererInfo info{};
      if (SDL_GetRendererInfo(r, &info) == 0) {
        p.opened = true;
        p.accelerated = info.flags & SDL_RENDERER_ACCELERATED;
        p.name = info.name ? info.name : "?";
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        if (SDL_GL_GetCurrentContext())
          if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
            if (const unsigned char* s = get(kGlRenderer)) p.gl = reinterpret_cast<const char*>(s);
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
         line(p.error);
}

}  // namespace

namespace {

// The probe runs while the window opens: its answer is needed only for the renderer.
struct ProbeChild {
  pid_t pid = -1;
  int fd = -1;
  std::string error;
};
std::optional<RendererProbe> g_probed;  // the machine's GPU does not change while the game runs

ProbeChild StartProbe() {
  ProbeChild c;
  if (g_probed) return c;
  // A child made by fork shares this process's connections, so it must come before SDL's
  // video starts here.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    c.error = "video already started";
    return c;
  }
  int fds[2];
  if (pipe(fds) != 0) {
    c.error = "no pipe for the probe";
    return c;
  }
  c.pid = fork();
  if (c.pid == 0) {
    close(fds[0]);
    std::string answer = ProbeHere();
    for (size_t at = 0; at < answer.size();) {
      ssize_t n = write(fds[1], answer.data() + at, answer.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    _exit(0);  // nothing of this process's own to flush or tear down
  }
  close(fds[1]);
  if (c.pid < 0) {
    close(fds[0]);
    c.error = "cannot start the probe";
  } else {
    c.fd = fds[0];
  }
  return c;
}

RendererProbe AwaitProbe(ProbeChild c) {
  if (g_probed) return *g_probed;
  RendererProbe p;
  if (c.pid < 0) {
    p.error = c.error;
    return p;
  }
  // A driver that hangs gets five seconds.
  std::string answer;
  const auto deadline = SDL_GetTicks64() + 5000;
  for (char buf[512];;) {
    auto now = SDL_GetTicks64();
    pollfd in{c.fd, POLLIN, 0};
    if (now >= deadline || poll(&in, 1, static_cast<int>(deadline - now)) <= 0) {
      kill(c.pid, SIGKILL);
      p.error = "the probe gave no answer in 5 s";
      break;
    }
    ssize_t n = read(c.fd, buf, sizeof buf);
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
  }
  close(c.fd);
  int status = 0;
  waitpid(c.pid, &status, 0);
  std::istringstream lines(answer);
  std::string opened, accelerated;
  if (std::getline(lines, opened) && std::getline(lines, accelerated) &&
      std::getline(lines, p.name) && std::getline(lines, p.gl) && std::getline(lines, p.error)) {
    p.opened = opened == "1";
    p.accelerated = accelerated == "1";
  } else if (p.error.empty()) {
    p = {};
    p.error = WIFSIGNALED(status)
                  ? "the probe crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                  : "the probe gave no answer";
  }
  g_probed = p;
  return p;
}

}  // namespace

RendererProbe ProbeRenderer() {
  return AwaitProbe(StartProbe());
}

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
  renderer_.reset();  // textures before their renderer
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (surface_) SDL_FreeSurface(surface_);
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

bool SdlFrontend::Open() {
  // Before anything of SDL's starts here: the probe's child must not share a display
  // connection. It answers while the sound and the window open.
  ProbeChild probe;
  if (!o_.headless && o_.renderer.empty()) probe = StartProbe();

  // Sound first: the mixer opens once per process, and the first clip decoded would open it
  // on the silent device. Without a device (or headless) it is that silent one, same timing.
  audio_ = MakeMixerAudio(o_.headless);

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

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("Cannot start SDL video: ") + SDL_GetError());
    AwaitProbe(probe);  // no child left behind
    return false;
  }
  subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(o_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(64, o_.width), std::max(64, o_.height), flags);
  if (!window_) {
    Debug::LogError(std::string("Cannot open the window: ") + SDL_GetError());
    AwaitProbe(probe);
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  if (auto icon = Assets::LoadPicture("Textures/UI/Icon")) {
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(icon->rgba.data()), icon->width, icon->height, 32,
            icon->width * 4, SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(window_, s);
      SDL_FreeSurface(s);
    }
  }
  RendererChoice choice =
      ChooseRenderer(o_.renderer, o_.renderer.empty() ? AwaitProbe(probe) : RendererProbe{});
  if (!choice.software) {
    sdl_ = SDL_CreateRenderer(
        window_, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl_) {
      choice = {true,
                std::string("software canvas: no accelerated renderer (") + SDL_GetError() + ")"};
      Debug::LogWarning("Renderer: " + choice.why);
    }
  }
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
  renderer_ = std::make_unique<SdlRenderer>(sdl_, window_);
  FollowWindowScale();
  return true;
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

bool SdlFrontend::PollEvents(Engine& engine) {
  if (g_hangUp) {
    Flush(engine);
    return false;
  }
  if (!subsystems_) return true;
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
            engine.Invalidate();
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
