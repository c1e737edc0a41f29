// What the engine asks of a front end: a renderer, an audio device and an event source. The
// null versions here keep the same timing with no window, no sound and no pixels; the SDL2
// front end draws for real (in a window or offscreen).
#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace engine {

class Engine;

class Renderer {
 public:
  virtual ~Renderer() = default;
  /// Window or surface size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual float dpi() const { return 96; }
  /// Window pixels per point: a CSS pixel on the page, a window point on the desktop.
  virtual float pixelsPerPoint() const { return 1; }
  virtual void Begin(Color clear) = 0;
  /// Redraws only `region` (window pixels) of the last presented frame: it is cleared and
  /// every draw until the next BeginRegion or Present is clipped to it; the rest of the screen
  /// keeps its pixels. May be called several times in one frame. False if there is no kept
  /// frame to draw over (the caller then draws the whole frame with Begin).
  virtual bool BeginRegion(Color /*clear*/, const Rect& /*region*/) { return false; }
  /// screen: window pixels, top-left origin; rotation in degrees, counter-clockwise.
  virtual void DrawImage(const Image& image, const Rect& screen, float rotation) = 0;
  /// scale: window pixels per reference pixel.
  virtual void DrawText(const Text& label, const Rect& screen, float scale) = 0;
  virtual void DrawPicture(const Picture& picture, const Rect& screen, Color tint) = 0;
  virtual void DrawRect(const Rect& screen, Color color) = 0;
  /// Draws from here on only inside `screen` (window pixels); nullptr lifts the limit.
  virtual void SetClip(const Rect* /*screen*/) {}
  virtual void DrawLabel(const Rect& screen, std::string_view text, int size, Color color) = 0;
  virtual void Present() = 0;
  /// The pixels of the last drawn frame, or nothing if this renderer keeps none.
  virtual std::optional<Picture> ReadPixels() = 0;
  virtual bool SupportsShader(std::string_view shader) const = 0;
  /// True when the picture has no see-through pixel: what it covers need not be drawn.
  virtual bool IsOpaque(const PictureRef& /*picture*/) { return false; }
  /// Character boxes of a label, in its local units (y up, origin at the rectangle's pivot).
  virtual std::vector<CharBox> Layout(const Text& label) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Play(int channel, const ClipRef& clip, bool loop, float volume, bool mute) = 0;
  virtual void Stop(int channel) = 0;
  virtual void PlayOneShot(int channel, const ClipRef& clip, float volume, bool mute) = 0;
  virtual void SetMute(int channel, bool mute) = 0;
  virtual void SetVolume(int channel, float volume) = 0;
  /// Holds every channel where it is (music and effects), or lets them go on.
  virtual void Pause(bool on) { paused = on; }
  /// Between frames: a device with nothing to play may stop its own work until next wanted.
  virtual void Rest() {}
  bool paused = false;
  /// Clips asked for so far (tests read what the game would have played).
  std::vector<std::string> played;
};

/// The window (or offscreen surface) and its events.
class Frontend {
 public:
  virtual ~Frontend() = default;
  virtual Renderer& renderer() = 0;
  virtual AudioDevice& audio() = 0;
  /// Feeds pointer and key events to the engine; false once the user closed the window.
  virtual bool PollEvents(Engine& engine) = 0;
  /// Blocks until an event arrives (left for PollEvents), Wake is called, or `seconds` pass.
  virtual void WaitEvents(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
  /// Ends a WaitEvents early; any thread may call it.
  virtual void Wake() {}
};

std::unique_ptr<Renderer> MakeNullRenderer(int width, int height, float pixelsPerPoint = 1);
/// SDL_mixer on the sound device, or on a silent one (headless, or no device) with the same
/// timing.
std::unique_ptr<AudioDevice> MakeMixerAudio(bool silent);
/// Closes the sound device and forgets how it was opened, as a fresh process would have it: the
/// next clip opens it anew, for a real device if a window asks for one first. For tests of the
/// device itself; no clip decoded before may be left.
void ResetMixerAudio();

/// Whether a picture of w × h pixels may be decoded (the reason in `why` when not).
using PictureFits = bool (*)(std::uint64_t w, std::uint64_t h, std::string* why);
/// A BMP or WebP picture (`type` "BMP" or "WEBP", its header already checked by the caller),
/// decoded by the front end's image library; none, with the reason in `why`, when it cannot.
std::shared_ptr<Picture> DecodeOtherFormat(const std::vector<std::uint8_t>& bytes, const char* type,
                                           std::string path, std::string* why, PictureFits fits);
/// Frees what the image library keeps for a decoding thread, just before the thread ends.
void EndDecodingThread();
/// Tells the front end's library that the game's own main() starts the program.
void MarkMainReady();

}  // namespace engine
