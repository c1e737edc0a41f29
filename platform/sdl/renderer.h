// The SDL2 renderer: pictures (tinted, faded, rotated about their pivot, or as one flat-colour
// silhouette), filled rectangles and text, on the 1920 × 1080 reference canvas letterboxed into
// the window (or an offscreen surface). Textures are made once per picture and kept while the
// picture lives; once a GPU texture of an asset picture has served two seconds of frames, the
// decoded pixels are let go (and decoded again should another texture of it be needed).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/backend.h"
#include "platform/sdl/soft_canvas.h"
#include "platform/sdl/text.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  /// Draws with `renderer` (not owned; destroy this first). With a window the frame is drawn
  /// into a texture of the window's size, so the last frame can still be read after it was
  /// shown; without one (headless) straight into the renderer's `surface`. A software
  /// renderer's pictures are drawn straight into the frame's pixels, with no texture copy.
  SdlRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface = nullptr);
  ~SdlRenderer() override;

  int width() const override { return w_; }
  int height() const override { return h_; }
  float dpi() const override;
  float pixelsPerPoint() const override;
  void Begin(Color clear) override;
  bool BeginRegion(Color clear, const Rect& region) override;
  void DrawImage(const Image& image, const Rect& screen, float rotation) override;
  void DrawText(const Text& label, const Rect& screen, float scale) override;
  void DrawPicture(const Picture& picture, const Rect& screen, Color tint) override;
  void DrawRect(const Rect& screen, Color color) override;
  void DrawLabel(const Rect& screen, std::string_view text, int size, Color color) override;
  void Present() override;
  /// The last presented frame as RGBA bytes, read when asked.
  std::optional<Picture> ReadPixels() override;
  bool SupportsShader(std::string_view shader) const override {
    return shader.empty() || shader == "Silhouette";
  }
  std::vector<CharBox> Layout(const Text& label) override { return text_.Layout(label); }
  bool IsOpaque(const PictureRef& picture) override;

  /// Reads the output size again (after a resize); a minimised window keeps the last one.
  void RefreshSize();
  /// The device lost its textures: forget them, they are uploaded again when next drawn.
  void DropTextures();
  /// Frames drawn, and frames skipped because the window could not be seen.
  long framesDrawn() const { return drawn_; }
  long framesSkipped() const { return skipped_; }
  /// Pictures uploaded (or, drawn in software, prepared) so far; a resting frame adds none.
  long uploads() const { return uploads_; }
  const SdlText& text() const { return text_; }

 private:
  struct PictureTextures {
    std::weak_ptr<const Picture> owner;
    bool owned = false;  // false: drawn by reference only (the immediate GUI)
    int w = 0, h = 0;
    const std::uint8_t* data = nullptr;
    std::uint64_t sample = 0;
    SDL_Texture* plain = nullptr;
    SDL_Texture* shape = nullptr;  // white, with the picture's alpha: the silhouette
    bool opaque = false;           // no see-through pixel: copied without blending when opaque
    int plainShrink = 0, shapeShrink = 0;  // each texture's size divisor (1, 2 or 4)
    std::uint64_t lastUsed = 0;
    std::uint64_t uploadedAt = 0;  // the frame its last texture was made
    // Drawn straight into the frame: a smaller copy for pictures shown at half size or less.
    std::vector<std::uint8_t> small;
    int smallW = 0, smallH = 0, smallFactor = 0;
    int opaqueKnown = -1;  // -1 not looked at yet
    struct Sized {         // the picture resampled to a size it keeps showing at
      int w = 0, h = 0;
      bool flipX = false, flipY = false;
      int factor = 1;  // of the smaller copy it was made from
      int uses = 0;
      std::uint64_t lastUsed = 0;
      std::vector<std::uint8_t> rgba;
    };
    std::vector<Sized> sized;
  };
  PictureTextures* Textures(const PictureRef& picture);
  PictureTextures* Textures(const Picture& picture);
  /// A texture of the picture, its size divided by `shrink` (box-filtered): a picture drawn at
  /// half size or less needs no more pixels than that, in memory or in every blit.
  SDL_Texture* Upload(const Picture& picture, bool shape, bool* opaque, int shrink = 1);
  /// The picture's pixels, decoded again if they were let go; false when it has none.
  bool HavePixels(const PictureTextures& t, const Picture& picture);
  void Release(PictureTextures& t);
  void EvictPictures();
  void ClipToCanvas(bool on);
  void SetClip(const Rect* screen) override;
  void Fill(const Rect& screen, Color color);
  void FillPixels(const SDL_Rect& area, Color color);
  /// Clears `area` now, or (drawing into the canvas) when the next drawing needs it.
  void Clear(const SDL_Rect& area, Color color);
  /// Fills a waiting clear, unless `opaqueCover` (an opaque picture about to be drawn)
  /// covers it.
  void SettleClear(const Rect* opaqueCover);
  /// Points the canvas at this frame's pixels; false when they are not ours to write.
  bool BindCanvas();
  /// Finds out once whether a picture has see-through pixels.
  void LookOver(PictureTextures& t, const Picture& p);
  /// Draws a picture into the canvas, from a smaller copy when it is shown small.
  void DrawDirect(PictureTextures& t, const Picture& p, const Rect& screen,
                  const SoftCanvas::Style& style, bool allowSmall);

  SDL_Renderer* r_;
  SDL_Window* window_;
  SDL_Surface* surface_;  // headless: the frame
  SoftCanvas canvas_;
  bool direct_ = false;  // this frame's pictures go straight into the canvas
  bool clearPending_ = false;
  std::array<int, 4> pendingClear_{};
  Color pendingColor_;
  std::vector<int> updated_;       // x, y, w, h of each window area changed this frame
  SDL_Texture* target_ = nullptr;  // windowed: the frame, kept readable after Present
  int targetW_ = 0, targetH_ = 0;
  int w_ = 0, h_ = 0;
  bool drawing_ = false, skip_ = false, presented_ = false, clipped_ = false;
  bool damaged_ = false;                       // drawing only inside damage_
  bool masked_ = false, maskChanged_ = false;  // drawing only inside mask_ too
  int maskX_ = 0, maskY_ = 0, maskW_ = 0, maskH_ = 0;
  bool software_ = false;  // drawing into the window surface itself
  int damageX_ = 0, damageY_ = 0, damageW_ = 0, damageH_ = 0;
  void StartFrame();  // shared by Begin and the first BeginRegion of a frame
  int canvasX_ = 0, canvasY_ = 0, canvasW_ = 0, canvasH_ = 0;
  std::uint64_t frame_ = 0;
  long drawn_ = 0, skipped_ = 0, uploads_ = 0;
  std::vector<std::uint32_t> scratch_, small_;  // texture upload buffers, reused
  std::unordered_map<const Picture*, PictureTextures> pictures_;
  SdlText text_;
};

}  // namespace engine
