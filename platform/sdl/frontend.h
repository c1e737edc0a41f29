// The SDL2 front end: a resizable window (or, headless, an offscreen surface drawn by SDL's
// software renderer), mouse and multi-touch input, keys, and SDL_mixer sound.
//
// The window draws with the GPU through SDL's accelerated renderer, unless that renderer is a
// software rasterizer itself (Mesa's llvmpipe on a machine without a usable GPU): then our own
// software canvas draws, at a thirtieth of the cost and without the rasterizer's 60 MB.
//
//   auto choice = ChooseRenderer("", ProbeRenderer());   // what Open does
//   Debug::Log("Renderer: " + choice.why);
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/backend.h"
#include "platform/math.h"

namespace engine {

struct FrontendOptions {
  bool headless = true;  // offscreen surface, silent audio
  bool fullscreen = false;
  std::string renderer;  // "gl", "software", or "" to choose (see ChooseRenderer)
  int width = 1280, height = 720;
  std::string title = "Shadow Match";
  std::string
      dumpScenePath;  // where F9 writes the scene dump; "" = scene-dump.json in the data dir
  /// The window shows this the moment it opens, before the first scene is built (the first
  /// scene's own background, so nothing changes when it draws); transparent = nothing.
  Color bootColor{0, 0, 0, 0};
  /// The renderer probe's program: the game itself, run with "--renderer-probe" when a look is
  /// wanted; "" = a copy of this process forked before SDL's video starts (tests, tools).
  std::string probeProgram;
};

/// What the accelerated renderer turns out to be on this machine.
struct RendererProbe {
  bool opened = false;       // an accelerated renderer could be made at all
  bool accelerated = false;  // SDL reports it as accelerated
  std::string name;          // SDL's name for it ("opengl", "opengles2", …)
  std::string gl;            // the OpenGL renderer string, when it draws with OpenGL
  std::string error;         // why none could be made
  std::string vendor;        // the OpenGL vendor and version strings
  std::string version;
};

/// Makes a hidden window's accelerated renderer in a child process and reports what it is.
/// A window asks it only on a first start, on another machine (video driver or OpenGL
/// driver's identity) or when the remembered renderer fails to start: it remembers the answer
/// in "renderer.json" of the data dir.
/// The child's OpenGL driver (Mesa's software one maps some 60 MB) never enters this process,
/// and a driver that crashes takes only the child with it.
RendererProbe ProbeRenderer();
/// What "shadow-match --renderer-probe" does: looks at the accelerated renderer and writes the
/// answer to standard output for the window that started it. Returns the exit status.
int RunRendererProbe();

/// True when an OpenGL renderer string names a software rasterizer (llvmpipe, softpipe,
/// swrast, …) rather than a GPU.
bool IsSoftwareRasterizer(std::string_view glRenderer);

struct RendererChoice {
  bool software = false;  // our software canvas on the window's surface; else the GPU renderer
  std::string why;        // for the log: what was chosen and why
};

/// The renderer a window draws with: `asked` ("gl" or "software") as asked; "" the GPU
/// renderer unless the probe found none, or one that is not accelerated or is a software
/// rasterizer.
RendererChoice ChooseRenderer(std::string_view asked, const RendererProbe& probe);

/// What a window remembers of the renderer it chose, and the machine it chose it on.
struct RememberedRenderer {
  std::string videoDriver;  // SDL's ("x11", "wayland", …)
  std::string glVendor, glRenderer, glVersion;
  bool software = true;
  std::string why;
  bool SameMachine(const RememberedRenderer& other) const;
};
/// Reads "renderer.json"; nothing when it is not one (then the probe looks again).
std::optional<RememberedRenderer> ParseRememberedRenderer(std::string_view text);
std::string FormatRememberedRenderer(const RememberedRenderer& remembered);

/// Opens the window or the offscreen surface; nullptr (with a logged error) if SDL cannot.
/// Keys: Escape and Back reach the game as Key::Escape, F11 toggles fullscreen (and reaches the
/// game), F12 reaches the game (its screenshot key), F9 writes the scene dump. The mouse is pointer
/// 0, touch fingers are pointers 1, 2, …
std::unique_ptr<Frontend> MakeSdlFrontend(const FrontendOptions& options);

}  // namespace engine
