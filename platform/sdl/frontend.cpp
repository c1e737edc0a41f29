// The SDL2 front end. With a window: an accelerated renderer with vsync (SDL's software one if
// there is none), mouse and touch, F11 fullscreen. Headless: no window and no display, the same
// frames drawn by SDL's software renderer into a surface of the asked size.
#include "platform/sdl/frontend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/renderer.h"

namespace engine {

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
  // Sound first: the mixer opens once per process, and the first clip decoded would open it
  // on the silent device. Without a device (or headless) it is that silent one, same timing.
  audio_ = MakeMixerAudio(o_.headless);

  // A finger is a finger: SDL's pretend mouse for touches (and pretend touches for the
  // mouse) would deliver every press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetMainReady();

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
    return true;
  }

  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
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
  SDL_SetWindowMinimumSize(window_, 320, 180);
  if (auto icon = Assets::LoadPicture("Textures/UI/Icon")) {
    if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(icon->rgba.data()), icon->width, icon->height, 32,
            icon->width * 4, SDL_PIXELFORMAT_RGBA32)) {
      SDL_SetWindowIcon(window_, s);
      SDL_FreeSurface(s);
    }
  }
  if (!o_.software)
    sdl_ = SDL_CreateRenderer(
        window_, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!sdl_ && !o_.software) {
    Debug::LogWarning(std::string("No accelerated renderer (") + SDL_GetError() +
                      "); drawing in software");
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  } else if (!sdl_) {
    // Straight to the window: no GPU renderer behind the window's surface either.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!sdl_) {
    Debug::LogError(std::string("Cannot draw in the window: ") + SDL_GetError());
    return false;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl_, &info) == 0)
    Debug::Log(std::string("Renderer: ") + (info.name ? info.name : "?"));
  renderer_ = std::make_unique<SdlRenderer>(sdl_, window_);
  return true;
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
  if (!subsystems_) return true;
  renderer_->RefreshSize();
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
