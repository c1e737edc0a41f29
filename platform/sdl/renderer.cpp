#include "platform/sdl/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace engine {

namespace {
Uint8 Byte(float v) {
  return static_cast<Uint8>(std::clamp(std::lround(v * 255.f), 0L, 255L));
}

// A few pixels spread over the picture: with the size and the buffer's address they tell a
// picture drawn by reference from another one later made at the same address.
std::uint64_t Sample(const Picture& p) {
  std::uint64_t h = 1469598103934665603ull;
  if (p.rgba.empty()) return h;
  const size_t n = p.rgba.size() / 4;
  for (size_t k = 0; k < 16; ++k) {
    size_t i = (n - 1) * k / 15 * 4;
    for (size_t c = 0; c < 4; ++c) h = (h ^ p.rgba[i + c]) * 1099511628211ull;
  }
  return h;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
    : r_(renderer), window_(window), surface_(surface), text_(renderer) {
  // The software renderer draws straight into the window's surface, which keeps its pixels
  // from frame to frame; other renderers' back buffers do not, so they draw into a texture.
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  RefreshSize();
}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, t] : pictures_) Release(t);
  pictures_.clear();
  if (target_) SDL_DestroyTexture(target_);
  target_ = nullptr;
}

float SdlRenderer::dpi() const {
  if (!window_) return 96;
  float d = 0;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetDisplayDPI(display, &d, nullptr, nullptr) != 0 || d <= 0) return 96;
  return d;
}

float SdlRenderer::pixelsPerPoint() const {
  // The page's canvas has devicePixelRatio pixels per CSS pixel; SDL's window size is in CSS
  // pixels there, and in points on a scaled desktop.
  int ww = 0, wh = 0;
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  return ww > 0 && w_ > 0 ? static_cast<float>(w_) / static_cast<float>(ww) : 1;
}

void SdlRenderer::RefreshSize() {
  int w = 0, h = 0;
  if (drawing_ && target_) return;  // a frame keeps the size it began with
  if (SDL_GetRendererOutputSize(r_, &w, &h) == 0 && w > 0 && h > 0) {
    w_ = w;
    h_ = h;
  }
}

void SdlRenderer::DropTextures() {
  for (auto& [key, t] : pictures_) Release(t);
  pictures_.clear();
  text_.DropTextures();
  if (target_) SDL_DestroyTexture(target_);
  target_ = nullptr;
  targetW_ = targetH_ = 0;
  presented_ = false;
}

// ---------------------------------------------------------------- frame

void SdlRenderer::StartFrame() {
  ++frame_;
  text_.NextFrame();
  if (frame_ % 60 == 0) EvictPictures();
  if (window_ && target_) SDL_SetRenderTarget(r_, target_);
  drawing_ = true;
  direct_ = BindCanvas();
  updated_.clear();
}

bool SdlRenderer::BindCanvas() {
  if (!software_) return false;
  SDL_Surface* s = window_ ? SDL_GetWindowSurface(window_) : surface_;
  if (!s || !s->pixels || SDL_MUSTLOCK(s) || s->w != w_ || s->h != h_ || s->pitch % 4) return false;
  // 0xAARRGGBB or 0x00RRGGBB words; anything else is left to SDL's own drawing.
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888)
    return false;
  canvas_.pixels = static_cast<std::uint32_t*>(s->pixels);
  canvas_.pitch = s->pitch / 4;
  canvas_.width = s->w;
  canvas_.height = s->h;
  canvas_.clip = {0, 0, s->w, s->h};
  return true;
}

void SdlRenderer::FillPixels(const SDL_Rect& area, Color c) {
  if (direct_) {
    SDL_RenderFlush(r_);
    auto clip = canvas_.clip;
    canvas_.clip = {0, 0, canvas_.width, canvas_.height};
    canvas_.Fill({static_cast<float>(area.x), static_cast<float>(area.y),
                  static_cast<float>(area.w), static_cast<float>(area.h)},
                 {c.r, c.g, c.b, 1});
    canvas_.clip = clip;
    return;
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), 255);
  SDL_RenderFillRect(r_, &area);
}

void SdlRenderer::Begin(Color clear) {
  ++frame_;
  RefreshSize();
  // A hidden or minimised window shows nothing: the frame loop goes on, the drawing waits.
  skip_ = window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
  if (skip_) {
    ++skipped_;
    return;
  }
  text_.NextFrame();
  if (frame_ % 60 == 0) EvictPictures();

  if (window_ && !software_ && SDL_RenderTargetSupported(r_)) {
    if (!target_ || targetW_ != w_ || targetH_ != h_) {
      if (target_) SDL_DestroyTexture(target_);
      target_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w_, h_);
      targetW_ = w_;
      targetH_ = h_;
      presented_ = false;
    }
    if (target_) SDL_SetRenderTarget(r_, target_);
  }
  drawing_ = true;
  damaged_ = false;
  clipped_ = false;
  SDL_RenderSetClipRect(r_, nullptr);
  direct_ = BindCanvas();
  updated_.assign({0, 0, w_, h_});

  // The whole window is drawn, no black bars: on a window of another shape than the reference
  // canvas the backgrounds reach into the room beside (or above and below) it.
  canvasX_ = canvasY_ = 0;
  canvasW_ = w_;
  canvasH_ = h_;
  SDL_Rect canvas{canvasX_, canvasY_, canvasW_, canvasH_};
  Clear(canvas, clear);
}

void SdlRenderer::Clear(const SDL_Rect& area, Color c) {
  // Drawn into the canvas, the clear waits for the first picture: the background usually
  // covers it all, and then it is never filled.
  if (direct_) {
    pendingClear_ = {area.x, area.y, area.w, area.h};
    pendingColor_ = c;
    clearPending_ = true;
  } else {
    FillPixels(area, c);
  }
}

void SdlRenderer::SettleClear(const Rect* opaqueCover) {
  if (!clearPending_) return;
  clearPending_ = false;
  const auto& p = pendingClear_;
  if (opaqueCover && opaqueCover->x <= p[0] && opaqueCover->y <= p[1] &&
      opaqueCover->x + opaqueCover->w >= p[0] + p[2] &&
      opaqueCover->y + opaqueCover->h >= p[1] + p[3])
    return;
  FillPixels({p[0], p[1], p[2], p[3]}, pendingColor_);
}

bool SdlRenderer::BeginRegion(Color clear, const Rect& region) {
  if (!drawing_) {
    // Only a kept frame of the same size can be drawn over.
    if (!presented_ || (window_ && !target_ && !software_)) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r_, &w, &h) != 0 || w != w_ || h != h_) return false;
    if (window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)))
      return false;
    skip_ = false;
    StartFrame();
  }
  int x0 = std::max(0, static_cast<int>(std::floor(region.x)));
  int y0 = std::max(0, static_cast<int>(std::floor(region.y)));
  int x1 = std::min(w_, static_cast<int>(std::ceil(region.x + region.w)));
  int y1 = std::min(h_, static_cast<int>(std::ceil(region.y + region.h)));
  damageX_ = x0;
  damageY_ = y0;
  damageW_ = std::max(0, x1 - x0);
  damageH_ = std::max(0, y1 - y0);
  damaged_ = true;
  clipped_ = false;
  ClipToCanvas(true);
  SDL_Rect canvas{canvasX_, canvasY_, canvasW_, canvasH_}, fill;
  SDL_Rect damage{damageX_, damageY_, damageW_, damageH_};
  if (SDL_IntersectRect(&damage, &canvas, &fill)) Clear(fill, clear);
  updated_.insert(updated_.end(), {damageX_, damageY_, damageW_, damageH_});
  clipped_ = true;
  return true;
}

void SdlRenderer::Present() {
  if (skip_ || !drawing_) return;
  SettleClear(nullptr);
  drawing_ = false;
  damaged_ = false;
  SDL_RenderSetClipRect(r_, nullptr);
  clipped_ = false;
  if (direct_) {
    // Only the changed areas go to the screen: a small change costs a small copy.
    SDL_RenderFlush(r_);
    direct_ = false;
    if (window_)
      SDL_UpdateWindowSurfaceRects(window_, reinterpret_cast<const SDL_Rect*>(updated_.data()),
                                   static_cast<int>(updated_.size() / 4));
    presented_ = true;
    ++drawn_;
    return;
  }
  if (window_ && target_) {
    SDL_SetRenderTarget(r_, nullptr);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r_, target_, nullptr, nullptr);
  }
  SDL_RenderPresent(r_);
  presented_ = true;
  ++drawn_;
}

std::optional<Picture> SdlRenderer::ReadPixels() {
  if (!presented_) return std::nullopt;
  if (drawing_) {
    Debug::LogWarning("ReadPixels: asked in the middle of drawing a frame");
    return std::nullopt;
  }
  Picture p;
  if (window_ && target_) {
    p.width = targetW_;
    p.height = targetH_;
  } else {
    if (SDL_GetRendererOutputSize(r_, &p.width, &p.height) != 0) return std::nullopt;
  }
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  if (window_ && target_) SDL_SetRenderTarget(r_, target_);
  int rc = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4);
  if (window_ && target_) SDL_SetRenderTarget(r_, nullptr);
  if (rc != 0) {
    Debug::LogError(std::string("ReadPixels: ") + SDL_GetError());
    return std::nullopt;
  }
  return p;
}

void SdlRenderer::ClipToCanvas(bool on) {
  if (on == clipped_ && !damaged_ && !maskChanged_) return;
  clipped_ = on;
  maskChanged_ = false;
  SDL_Rect canvas{canvasX_, canvasY_, canvasW_, canvasH_};
  SDL_Rect clip{0, 0, w_, h_};
  bool limited = true;
  if (damaged_) {  // a partial frame never draws outside its region
    SDL_Rect damage{damageX_, damageY_, damageW_, damageH_};
    clip = damage;
    if (on && !SDL_IntersectRect(&damage, &canvas, &clip)) clip = {0, 0, 0, 0};
  } else if (on) {
    clip = canvas;
  } else {
    limited = false;
  }
  if (masked_) {
    SDL_Rect mask{maskX_, maskY_, maskW_, maskH_}, both;
    if (!SDL_IntersectRect(&clip, &mask, &both)) both = {0, 0, 0, 0};
    clip = both;
    limited = true;
  }
  if (limited) {
    SDL_RenderSetClipRect(r_, &clip);
    canvas_.clip = {clip.x, clip.y, clip.x + clip.w, clip.y + clip.h};
  } else {
    SDL_RenderSetClipRect(r_, nullptr);
    canvas_.clip = {0, 0, canvas_.width, canvas_.height};
  }
}

void SdlRenderer::SetClip(const Rect* screen) {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  if (screen) {
    x0 = static_cast<int>(std::floor(screen->x));
    y0 = static_cast<int>(std::floor(screen->y));
    w = std::max(0, static_cast<int>(std::ceil(screen->x + screen->w)) - x0);
    h = std::max(0, static_cast<int>(std::ceil(screen->y + screen->h)) - y0);
  }
  bool same = masked_ == (screen != nullptr) &&
              (!screen || (x0 == maskX_ && y0 == maskY_ && w == maskW_ && h == maskH_));
  if (same) return;
  masked_ = screen != nullptr;
  maskX_ = x0;
  maskY_ = y0;
  maskW_ = w;
  maskH_ = h;
  maskChanged_ = true;
  if (drawing_) SDL_RenderFlush(r_);  // what is queued was meant for the old limit
}

// ---------------------------------------------------------------- pictures

void SdlRenderer::Release(PictureTextures& t) {
  if (t.plain) SDL_DestroyTexture(t.plain);
  if (t.shape) SDL_DestroyTexture(t.shape);
  t.plain = t.shape = nullptr;
}

void SdlRenderer::EvictPictures() {
  // Gone pictures free their textures; live ones not drawn for ten seconds too (a pack's
  // pictures after its board is left), and come back on their next draw.
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    PictureTextures& t = it->second;
    if ((t.owned && t.owner.expired()) || t.lastUsed + 600 < frame_) {
      Release(t);
      it = pictures_.erase(it);
    } else {
      // A GPU texture that served two seconds of frames stands in for the decoded pixels.
      if (!software_ && t.owned && (t.plain || t.shape) && t.uploadedAt + 120 < frame_)
        if (auto owner = t.owner.lock(); owner && !owner->rgba.empty()) {
          LookOver(t, *owner);
          Assets::ReleasePixels(owner);
        }
      // Copies made for drawing go two seconds after their last use; the picture stays.
      std::erase_if(t.sized, [&](auto& s) { return s.lastUsed + 120 < frame_; });
      if (t.lastUsed + 120 < frame_ && t.smallFactor) {
        t.small = {};
        t.smallFactor = 0;
      }
      ++it;
    }
  }
}

SdlRenderer::PictureTextures* SdlRenderer::Textures(const PictureRef& picture) {
  auto it = pictures_.find(picture.get());
  if (it != pictures_.end() &&
      (it->second.owner.lock() != picture || it->second.w != picture->width ||
       it->second.h != picture->height)) {
    // Another picture now lives at that address (or the entry was made by reference), or the
    // picture took sharper pixels for a larger window.
    Release(it->second);
    pictures_.erase(it);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    PictureTextures t;
    t.owner = picture;
    t.owned = true;
    t.w = picture->width;
    t.h = picture->height;
    t.data = picture->rgba.data();
    it = pictures_.emplace(picture.get(), t).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

SdlRenderer::PictureTextures* SdlRenderer::Textures(const Picture& picture) {
  auto it = pictures_.find(&picture);
  if (it != pictures_.end()) {
    PictureTextures& t = it->second;
    // A live owner keeps its address; a picture known only by reference must look the same.
    bool same = t.owned ? !t.owner.expired()
                        : t.w == picture.width && t.h == picture.height &&
                              t.data == picture.rgba.data() && t.sample == Sample(picture);
    if (!same) {
      Release(t);
      pictures_.erase(it);
      it = pictures_.end();
    }
  }
  if (it == pictures_.end()) {
    PictureTextures t;
    t.w = picture.width;
    t.h = picture.height;
    t.data = picture.rgba.data();
    t.sample = Sample(picture);
    it = pictures_.emplace(&picture, t).first;
  }
  it->second.lastUsed = frame_;
  return &it->second;
}

namespace {
// Rows [y0, y1) of a picture in the texture's layout (a silhouette: white with the picture's
// alpha); folds their alpha into `alphaAnd`.
void ConvertRows(const Picture& p, bool shape, int y0, int y1, Uint32* out, Uint32& alphaAnd) {
  const int w = p.width, h = p.height;
  const std::uint8_t* src = p.rgba.data();
  const size_t first = static_cast<size_t>(y0) * w, count = static_cast<size_t>(y1 - y0) * w;
  // One tight pass converts the layout; only rows with see-through pixels take the second.
  Uint32 rowsAnd = 0xFF, alphaMin = 0xFF;
  for (size_t i = 0; i < count; ++i) {
    const std::uint8_t* s = src + (first + i) * 4;
    Uint32 a = s[3];
    rowsAnd &= a;
    alphaMin = std::min(alphaMin, a);
    out[i] = shape ? (a << 24) | 0xFFFFFFu
                   : (a << 24) | (Uint32(s[0]) << 16) | (Uint32(s[1]) << 8) | Uint32(s[2]);
  }
  alphaAnd &= rowsAnd;
  if (shape || alphaMin != 0) return;
  for (int y = y0; y < y1; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* s = src + (static_cast<size_t>(y) * w + x) * 4;
      if (s[3] != 0) continue;
      // Invisible pixels borrow a visible neighbour's colour, so smooth scaling blends the
      // outline with the picture's own colour instead of a dark fringe.
      const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
      for (int k = 0; k < 4; ++k) {
        int nx = x + dx[k], ny = y + dy[k];
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        const std::uint8_t* n = src + (static_cast<size_t>(ny) * w + nx) * 4;
        if (n[3]) {
          out[static_cast<size_t>(y - y0) * w + x] =
              (Uint32(n[0]) << 16) | (Uint32(n[1]) << 8) | Uint32(n[2]);
          break;
        }
      }
    }
  }
}
// A picture is converted and sent up this many pixels at a time (a band of whole rows), so the
// conversion buffer stays that small: a page's heap never gives back what it once held, and a
// buffer for the largest picture (the loading panel's 8 MB) would stay in it for good.
constexpr size_t kBandPixels = size_t{64} * 1024;
}  // namespace

SDL_Texture* SdlRenderer::Upload(const Picture& p, bool shape, bool* opaque, int shrink) {
  if (p.width <= 0 || p.height <= 0 || p.rgba.size() < static_cast<size_t>(p.width) * p.height * 4)
    return nullptr;
  const int w = p.width, h = p.height;
  // Converted a band of rows at a time, each a whole number of the filter's boxes.
  const int step = std::max(1, shrink);
  const int rows = std::max(step, static_cast<int>(kBandPixels / w) / step * step);
  if (scratch_.size() < static_cast<size_t>(rows) * w)
    scratch_.resize(static_cast<size_t>(rows) * w);
  const int tw = (w + step - 1) / step, th = (h + step - 1) / step;
  SDL_Texture* tex =
      SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, tw, th);
  if (!tex) {
    Debug::LogError("Renderer: cannot make a texture for '" + p.path + "': " + SDL_GetError());
    return nullptr;
  }
  Uint32 alphaAnd = 0xFF;
  if (step > 1 && small_.size() < static_cast<size_t>(tw) * th)
    small_.resize(static_cast<size_t>(tw) * th);
  for (int y0 = 0; y0 < h; y0 += rows) {
    const int y1 = std::min(h, y0 + rows);
    const Uint32* px = scratch_.data();
    ConvertRows(p, shape, y0, y1, scratch_.data(), alphaAnd);
    if (step == 1) {
      SDL_Rect band{0, y0, w, y1 - y0};
      SDL_UpdateTexture(tex, &band, px, w * 4);
      continue;
    }
    // Box filter; colour weighted by coverage, so clear pixels do not darken the outline.
    for (int ty = y0 / step; ty * step < y1; ++ty)
      for (int tx = 0; tx < tw; ++tx) {
        Uint32 sa = 0, n = 0, wr = 0, wg = 0, wb = 0, ur = 0, ug = 0, ub = 0;
        for (int y = ty * step; y < std::min(y1, (ty + 1) * step); ++y)
          for (int x = tx * step; x < std::min(w, (tx + 1) * step); ++x) {
            Uint32 v = px[static_cast<size_t>(y - y0) * w + x], a = v >> 24;
            Uint32 r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
            sa += a;
            ++n;
            wr += r * a, wg += g * a, wb += b * a;
            ur += r, ug += g, ub += b;
          }
        Uint32 a = (sa + n / 2) / n, r, g, b;
        if (sa > 0)
          r = wr / sa, g = wg / sa, b = wb / sa;
        else
          r = ur / n, g = ug / n, b = ub / n;
        small_[static_cast<size_t>(ty) * tw + tx] = (a << 24) | (r << 16) | (g << 8) | b;
      }
  }
  if (step > 1) SDL_UpdateTexture(tex, nullptr, small_.data(), tw * 4);
  if (opaque) *opaque = alphaAnd == 0xFF;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  ++uploads_;
  return tex;
}

void SdlRenderer::DrawImage(const Image& image, const Rect& screen, float rotation) {
  if (skip_ || !drawing_) return;
  Color c = image.color;
  if (c.a <= 0 || screen.w <= 0 || screen.h <= 0) return;
  if (!image.picture) {
    ClipToCanvas(true);
    Fill(screen, c);
    return;
  }
  bool silhouette = image.silhouette || (image.material && image.material->shader == "Silhouette");
  PictureTextures* t = Textures(image.picture);
  const Picture& p = *image.picture;
  const GameObject& go = image.gameObject();
  Rect dst = screen;
  if (image.preserveAspect && p.width > 0 && p.height > 0) {
    // Fitted inside the rectangle, the spare room shared as the pivot says.
    const float pw = static_cast<float>(p.layoutWidth()), ph = static_cast<float>(p.layoutHeight());
    float k = std::min(screen.w / pw, screen.h / ph);
    float w = pw * k, h = ph * k;
    dst = {screen.x + (screen.w - w) * go.pivot.x, screen.y + (screen.h - h) * (1 - go.pivot.y), w,
           h};
  }
  const Vec2 pivot{screen.x + screen.w * go.pivot.x, screen.y + screen.h * (1 - go.pivot.y)};
  const Vec3 scale = go.lossyScale();
  ClipToCanvas(true);
  if (direct_) {
    DrawDirect(*t, p, dst,
               {.tint = c,
                .silhouette = silhouette,
                .rotation = rotation,
                .pivot = pivot,
                .flipX = scale.x < 0,
                .flipY = scale.y < 0},
               true);
    return;
  }
  SDL_Texture*& tex = silhouette ? t->shape : t->plain;
  int& shrink = silhouette ? t->shapeShrink : t->plainShrink;
  // Pictures shown at half their size or less keep a smaller texture; a finer one is made
  // when the picture is shown larger.
  float needed = std::max(screen.w / p.width, screen.h / p.height);
  int wanted = needed <= 0.25f ? 4 : needed <= 0.5f ? 2 : 1;
  if (tex && shrink > wanted) {
    SDL_DestroyTexture(tex);
    tex = nullptr;
  }
  if (!tex && HavePixels(*t, p)) {
    tex = Upload(p, silhouette, &t->opaque, wanted);
    shrink = wanted;
    t->uploadedAt = frame_;
  }
  if (!tex) return;

  SDL_FRect to{dst.x, dst.y, dst.w, dst.h};
  SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(tex, Byte(c.a));
  // A full-screen background has nothing to blend with: a plain copy is much cheaper.
  SDL_SetTextureBlendMode(
      tex, t->opaque && c.a >= 1 && rotation == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  int flip = (scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
  if (rotation == 0 && flip == 0) {
    SDL_RenderCopyF(r_, tex, nullptr, &to);
    return;
  }
  // About the object's pivot; SDL turns clockwise, the scene counter-clockwise.
  SDL_FPoint around{pivot.x - dst.x, pivot.y - dst.y};
  SDL_RenderCopyExF(r_, tex, nullptr, &to, -rotation, &around, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DrawPicture(const Picture& picture, const Rect& screen, Color tint) {
  if (skip_ || !drawing_ || tint.a <= 0) return;
  PictureTextures* t = Textures(picture);
  if (direct_) {
    ClipToCanvas(false);
    DrawDirect(*t, picture, screen, {.tint = tint}, false);
    return;
  }
  if (t->plain && t->plainShrink > 1) {  // the GUI draws at full size
    SDL_DestroyTexture(t->plain);
    t->plain = nullptr;
  }
  if (!t->plain && HavePixels(*t, picture)) {
    t->plain = Upload(picture, false, &t->opaque);
    t->plainShrink = 1;
  }
  if (!t->plain) return;
  ClipToCanvas(false);
  SDL_SetTextureBlendMode(t->plain,
                          t->opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(t->plain, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(t->plain, Byte(tint.a));
  SDL_FRect dst{screen.x, screen.y, screen.w, screen.h};
  SDL_RenderCopyF(r_, t->plain, nullptr, &dst);
}

void SdlRenderer::DrawDirect(PictureTextures& t, const Picture& p, const Rect& screen,
                             const SoftCanvas::Style& style, bool allowSmall) {
  // (Pixels let go by a GPU renderer earlier in the process come back first.)
  if (!HavePixels(t, p) || p.width <= 0 || p.height <= 0 ||
      p.rgba.size() < static_cast<size_t>(p.width) * p.height * 4)
    return;
  SDL_RenderFlush(r_);  // what SDL still holds (text) lies under this picture
  LookOver(t, p);
  float needed = std::max(screen.w / p.width, screen.h / p.height);
  int wanted = !allowSmall ? 1 : needed <= 0.25f ? 4 : needed <= 0.5f ? 2 : 1;
  // A finer copy (or the picture itself) is kept when the picture later shows smaller.
  if (t.smallFactor == 0 || t.smallFactor > wanted) {
    t.small = {};
    t.smallFactor = 1;
    if (wanted > 1) {
      t.small = SoftCanvas::Shrink(p, wanted, &t.smallW, &t.smallH);
      t.smallFactor = wanted;
      ++uploads_;
    }
  }
  SoftCanvas::Source src = SoftCanvas::Source::Of(p, t.opaqueKnown == 1);
  if (t.smallFactor > 1) src = {t.small.data(), t.smallW, t.smallH, true, t.opaqueKnown == 1};
  SoftCanvas::Style how = style;
  if (std::fmod(style.rotation, 360.f) == 0) {
    // A picture that keeps showing at one size gets a copy made at that size: drawing it is
    // then a plain copy instead of resampling, frame after frame. Only copies no larger than
    // what they are made from, so memory stays bounded.
    Rect at = SoftCanvas::Snap(screen);
    int w = static_cast<int>(at.w), h = static_cast<int>(at.h);
    if (w > 0 && h > 0 && (w != src.width || h != src.height) &&
        static_cast<long>(w) * h <= static_cast<long>(src.width) * src.height) {
      auto same = [&](const PictureTextures::Sized& s) {
        return s.w == w && s.h == h && s.flipX == style.flipX && s.flipY == style.flipY &&
               s.factor == t.smallFactor;
      };
      auto it = std::find_if(t.sized.begin(), t.sized.end(), same);
      if (it == t.sized.end()) {
        if (t.sized.size() >= 3)
          t.sized.erase(std::min_element(t.sized.begin(), t.sized.end(),
                                         [](auto& a, auto& b) { return a.lastUsed < b.lastUsed; }));
        t.sized.push_back({w, h, style.flipX, style.flipY, t.smallFactor});
        it = t.sized.end() - 1;
      }
      it->lastUsed = frame_;
      if (it->rgba.empty() && ++it->uses >= 3) {  // not for a size that only passes by
        it->rgba = SoftCanvas::Resample(src, w, h, style.flipX, style.flipY);
        ++uploads_;
      }
      if (!it->rgba.empty()) {
        src = {it->rgba.data(), w, h, true, src.opaque};
        how.flipX = how.flipY = false;
      }
    }
  }
  // An opaque picture that covers the area still to be cleared makes the clear needless.
  bool covers = t.opaqueKnown == 1 && style.tint.a >= 1 && !style.silhouette &&
                std::fmod(style.rotation, 360.f) == 0;
  SettleClear(covers ? &screen : nullptr);
  canvas_.Draw(src, screen, how);
}

bool SdlRenderer::HavePixels(const PictureTextures& t, const Picture& p) {
  if (!p.rgba.empty()) return true;
  if (auto owner = t.owner.lock()) return Assets::RestorePixels(owner);
  // Known by reference (the immediate GUI): the asset cache holds the same picture.
  return !p.path.empty() && Assets::RestorePixels(Assets::LoadPicture(p.path));
}

void SdlRenderer::LookOver(PictureTextures& t, const Picture& p) {
  if (t.opaqueKnown >= 0) return;  // a picture is looked over once, when first needed
  if (!HavePixels(t, p)) return;
  t.opaqueKnown = SoftCanvas::IsOpaque(p);
  ++uploads_;
}

bool SdlRenderer::IsOpaque(const PictureRef& picture) {
  if (!picture) return false;
  PictureTextures* t = Textures(picture);
  LookOver(*t, *picture);
  return t->opaqueKnown == 1;
}

void SdlRenderer::Fill(const Rect& screen, Color c) {
  if (c.a <= 0) return;
  SettleClear(nullptr);
  if (direct_) {
    SDL_RenderFlush(r_);
    canvas_.Fill(screen, c);
    return;
  }
  SDL_SetRenderDrawBlendMode(r_, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_FRect rect{screen.x, screen.y, screen.w, screen.h};
  SDL_RenderFillRectF(r_, &rect);
}

void SdlRenderer::DrawRect(const Rect& screen, Color color) {
  if (skip_ || !drawing_) return;
  // Also the immediate GUI's rectangles, which may sit in the bars: not clipped.
  ClipToCanvas(false);
  Fill(screen, color);
}

void SdlRenderer::DrawText(const Text& label, const Rect& screen, float scale) {
  if (skip_ || !drawing_) return;
  SettleClear(nullptr);
  ClipToCanvas(true);
  text_.Draw(label, screen, scale);
}

void SdlRenderer::DrawLabel(const Rect& screen, std::string_view text, int size, Color color) {
  if (skip_ || !drawing_) return;
  SettleClear(nullptr);
  ClipToCanvas(false);
  text_.DrawPlain(screen, text, size, color);
}

}  // namespace engine
