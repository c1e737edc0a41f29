#include "platform/sdl/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace engine {

namespace {
constexpr const char* kDefaultFont = "Fonts/Andika-Regular";
constexpr float kLineEm = 1.2f;
constexpr int kMaxPixelSize = 1024;
constexpr size_t kMaxOpenFonts = 24;
// The largest rendered text: a long line at a large size, not more.
constexpr int kMaxTextureSide = 16384;
constexpr std::int64_t kMaxTexturePixels = 32 << 20;
// Base-coloured runs carry this marker, so the label's colour (which animations change) is
// applied when drawing and never baked into a texture.
constexpr Color kBase{-1, -1, -1, -1};

struct Ch {
  char32_t cp;
  int run;
  std::string bytes;
};

size_t Utf8Length(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 6) return 2;
  if ((c >> 4) == 14) return 3;
  if ((c >> 3) == 30) return 4;
  return 1;
}

std::vector<Ch> Flatten(const std::vector<TextRun>& runs) {
  std::vector<Ch> out;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& s = runs[r].text;
    for (size_t i = 0; i < s.size();) {
      size_t n = std::min(Utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
      std::string piece = s.substr(i, n);
      i += n;
      std::u32string cps = DecodeUtf8(piece);
      char32_t cp = cps.empty() ? 0xFFFD : cps[0];
      if (cp == '\t') {
        cp = ' ';
        piece.assign(1, ' ');
      }
      if ((cp < 0x20 && cp != '\n') || cp == 0x7F) continue;  // nothing to show or measure
      out.push_back({cp, static_cast<int>(r), std::move(piece)});
    }
  }
  return out;
}

bool BreaksLine(char32_t c) {
  return c == ' ' || c == 0x3000 || (c >= 0x2000 && c <= 0x200B && c != 0x2007);
}

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::clamp(std::lround(v * 255.f), 0L, 255L));
}

// SDL2_ttf is opened when the first label is laid out, after the window's first frame: linked
// at start it would load seven more libraries (FreeType, HarfBuzz, GLib and theirs) before the
// window could open.
struct TtfLibrary {
#define SM_TTF_CALLS(X) \
  X(Init)               \
  X(Quit)               \
  X(CloseFont)          \
  X(OpenFontRW)         \
  X(FontHeight)         \
  X(SetFontStyle) X(SetFontHinting) X(SizeUTF8) X(FontAscent) X(FontDescent) X(RenderUTF8_Blended)
// The names are pasted into declarations, where parentheses cannot go.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define SM_TTF_POINTER(name) decltype(&TTF_##name) name = nullptr;
  SM_TTF_CALLS(SM_TTF_POINTER)
#undef SM_TTF_POINTER
  bool loaded = false;

  /// Looks every call up once; false (with SDL's error set) when the library is not there.
  bool Load() {
    if (loaded) return true;
#ifdef __EMSCRIPTEN__  // linked into the page
#define SM_TTF_LINKED(name) name = &TTF_##name;
    SM_TTF_CALLS(SM_TTF_LINKED)
#undef SM_TTF_LINKED
#else
    void* lib = SDL_LoadObject("libSDL2_ttf-2.0.so.0");
    if (!lib) return false;
    bool all = true;
    // NOLINTBEGIN(bugprone-macro-parentheses): a name pasted into an assignment
#define SM_TTF_FIND(name)                                                       \
  name = reinterpret_cast<decltype(name)>(SDL_LoadFunction(lib, "TTF_" #name)); \
  all = all && name;
    SM_TTF_CALLS(SM_TTF_FIND)
#undef SM_TTF_FIND
    // NOLINTEND(bugprone-macro-parentheses)
    if (!all) return false;
#endif
    loaded = true;
    return true;
  }
#undef SM_TTF_CALLS
};
TtfLibrary Ttf;  // used from the game thread only
}  // namespace

// Mapped, not read: a font file is some 700 KB, of which a menu's letters touch a few pages.
SdlText::MappedFont::MappedFont(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (64 << 20)) {
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      data = p;
      size = static_cast<size_t>(st.st_size);
    }
  }
  ::close(fd);
}
SdlText::MappedFont::~MappedFont() {
  if (data) ::munmap(data, size);
}

SdlText::SdlText(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlText::~SdlText() {
  DropTextures();
  for (auto& [key, f] : fonts_) Ttf.CloseFont(f.font);
  fonts_.clear();
  if (started_) Ttf.Quit();
}

void SdlText::DropTextures() {
  for (auto& [key, r] : rendered_)
    for (SDL_Texture* t : r.textures)
      if (t) SDL_DestroyTexture(t);
  rendered_.clear();
}

void SdlText::NextFrame() {
  ++frame_;
  if (frame_ % 30) return;
  // A label that changes every frame (a counter) leaves old renderings behind: two seconds
  // unseen and they go; layouts are cheap to keep a little longer.
  for (auto it = rendered_.begin(); it != rendered_.end();) {
    if (it->second.lastUsed + 120 < frame_) {
      for (SDL_Texture* t : it->second.textures)
        if (t) SDL_DestroyTexture(t);
      it = rendered_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(laid_, [&](auto& e) { return e.second.lastUsed + 1200 < frame_; });
}

// ---------------------------------------------------------------- fonts

namespace {
std::string ResolveFont(const std::string& name) {
  // Asset paths leave the extension out, and the asset lookup knows no font extensions.
  for (const char* ext : {".ttf", ".otf", ""}) {
    if (!*ext && name.find('.') == std::string::npos) continue;
    std::string f = Assets::Resolve(name + ext);
    if (!f.empty()) return f;
  }
  return "";
}
}  // namespace

const SdlText::Face* SdlText::FaceFor(const std::string& name) {
  if (auto it = faces_.find(name); it != faces_.end())
    return it->second.regular.empty() ? nullptr : &it->second;
  Face face;
  face.regular = ResolveFont(name);
  if (!face.regular.empty()) {
    std::string boldName = name;
    if (auto p = boldName.rfind("-Regular"); p != std::string::npos)
      boldName.replace(p, 8, "-Bold");
    else
      boldName += "-Bold";
    face.bold = ResolveFont(boldName);
  }
  auto& stored = faces_[name] = face;
  if (!stored.regular.empty()) return &stored;
  if (name != kDefaultFont) {
    Debug::LogWarning("Text: no font '" + name + "'; using " + kDefaultFont);
    const Face* fallback = FaceFor(kDefaultFont);
    if (fallback) faces_[name] = *fallback;
    return fallback ? &faces_[name] : nullptr;
  }
  return nullptr;
}

TTF_Font* SdlText::Font(const std::string& file, int px, bool synthBold) {
  auto key = std::make_tuple(file, px, synthBold);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUsed = ++fontClock_;
    return it->second.font;
  }
  auto& bytes = fontBytes_[file];
  if (!bytes) bytes = std::make_shared<MappedFont>(file);
  if (!bytes->data) return nullptr;
  if (!started_) {
    if (ttfFailed_) return nullptr;
    if (!Ttf.Load() || Ttf.Init() != 0) {
      Debug::LogError(std::string("Text: SDL_ttf failed: ") + SDL_GetError());
      ttfFailed_ = true;
      return nullptr;
    }
    started_ = true;
  }
  // Opened from memory: a label that grows in an animation opens a size a frame, and that
  // should not read the file each time.
  TTF_Font* font =
      Ttf.OpenFontRW(SDL_RWFromConstMem(bytes->data, static_cast<int>(bytes->size)), 1, px);
  if (!font) {
    Debug::LogError("Text: cannot open font " + file + ": " + SDL_GetError());
    return nullptr;
  }
  // A damaged font may claim lines of any height, and every text drawn in it would be a
  // surface that high: a line more than eight times its size is no font to draw with.
  if (int height = Ttf.FontHeight(font); height <= 0 || height > 8 * px + 8) {
    Debug::LogError("Text: font " + file + " claims lines " + std::to_string(height) +
                    " pixels high at size " + std::to_string(px) + "; it is not used");
    Ttf.CloseFont(font);
    return nullptr;
  }
  if (synthBold) Ttf.SetFontStyle(font, TTF_STYLE_BOLD);
  // Fractional advances: a line measures the same at every size, so lines broken at the
  // label's own size fit when drawn in a small window, and boxes stay over their letters.
  Ttf.SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
  fonts_[key] = {font, ++fontClock_};
  if (fonts_.size() > kMaxOpenFonts) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(), [](auto& a, auto& b) {
      return a.second.lastUsed < b.second.lastUsed;
    });
    Ttf.CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  return font;
}

TTF_Font* SdlText::RunFont(const Face& face, const TextRun& run, int px) {
  if (!run.bold) return Font(face.regular, px, false);
  return face.bold.empty() ? Font(face.regular, px, true) : Font(face.bold, px, false);
}

float SdlText::Width(TTF_Font* font, const std::string& utf8) {
  if (!font || utf8.empty()) return 0;
  int w = 0, h = 0;
  if (Ttf.SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w);
}

// ---------------------------------------------------------------- line breaking

namespace {
using Range = std::pair<int, int>;  // characters [first, second) of a line

// Greedy lines of at most `W` over the paragraph [pa, pb); a word wider than a whole line
// breaks between letters.
template <class Measure>  // the width of characters [a, b): float(int a, int b)
std::vector<Range> Wrap(const std::vector<Ch>& chars, int pa, int pb, float W,
                        const Measure& measure) {
  std::vector<Range> out;
  int lineStart = -1, lineEnd = -1;
  for (int i = pa; i < pb;) {
    if (BreaksLine(chars[i].cp)) {
      ++i;
      continue;
    }
    int ws = i;
    while (i < pb && !BreaksLine(chars[i].cp)) ++i;
    int we = i;
    if (lineStart >= 0 && measure(lineStart, we) <= W) {
      lineEnd = we;
      continue;
    }
    if (lineStart >= 0) out.push_back({lineStart, lineEnd});
    int s = ws;
    while (we - s > 1 && measure(s, we) > W) {
      int e = s + 1;
      while (e < we && measure(s, e + 1) <= W) ++e;
      out.push_back({s, e});
      s = e;
    }
    lineStart = s;
    lineEnd = we;
  }
  out.push_back(lineStart >= 0 ? std::make_pair(lineStart, lineEnd) : std::make_pair(pa, pa));
  return out;
}

// The paragraph's lines within `width`, balanced: the narrowest width that keeps the same
// number of lines, so the lines come out of even length and the last one never holds a lone
// word.
template <class Measure>  // the width of characters [a, b): float(int a, int b)
std::vector<Range> BalancedLines(const std::vector<Ch>& chars, int pa, int pb, float width,
                                 const Measure& measure) {
  std::vector<Range> lines = Wrap(chars, pa, pb, width, measure);
  if (lines.size() <= 1) return lines;
  float lo = width / 2, hi = width;
  for (int step = 0; step < 10 && hi - lo > 1; ++step) {
    float mid = (lo + hi) / 2;
    if (Wrap(chars, pa, pb, mid, measure).size() == lines.size())
      hi = mid;
    else
      lo = mid;
  }
  lines = Wrap(chars, pa, pb, hi, measure);
  // Still one word alone at the end (two long words before it, say): the line above hands its
  // last word down when both then fit.
  auto [ps, pe] = lines[lines.size() - 2];
  auto [ls, le] = lines.back();
  bool lone = true;
  for (int k = ls; k < le; ++k) lone &= !BreaksLine(chars[k].cp);
  int cut = pe;
  while (cut > ps && !BreaksLine(chars[cut - 1].cp)) --cut;
  int end = cut;
  while (end > ps && BreaksLine(chars[end - 1].cp)) --end;
  if (lone && end > ps && measure(cut, le) <= width) {
    lines[lines.size() - 2].second = end;
    lines.back().first = cut;
  }
  return lines;
}

// Every line of the text: its paragraphs (split at '\n'), each one line without a width to
// wrap at (trailing blanks dropped), else its balanced lines.
template <class Measure>  // the width of characters [a, b): float(int a, int b)
std::vector<Range> BreakLines(const std::vector<Ch>& chars, float wrapWidth,
                              const Measure& measure) {
  std::vector<Range> ranges;
  const int n = static_cast<int>(chars.size());
  for (int pa = 0; pa <= n;) {
    int pb = pa;
    while (pb < n && chars[pb].cp != '\n') ++pb;
    if (wrapWidth <= 0) {
      int e = pb;
      while (e > pa && IsBlank(chars[e - 1].cp)) --e;
      ranges.push_back({pa, e});
    } else {
      auto lines = BalancedLines(chars, pa, pb, wrapWidth, measure);
      ranges.insert(ranges.end(), lines.begin(), lines.end());
    }
    if (pb >= n) break;
    pa = pb + 1;
  }
  return ranges;
}
}  // namespace

const SdlText::Laid& SdlText::Lay(const LayoutKey& key) {
  if (auto it = laid_.find(key); it != laid_.end()) {
    it->second.lastUsed = frame_;
    return it->second;
  }
  Laid laid;
  laid.lastUsed = frame_;
  laid.runs = ParseRichText(key.text, kBase, key.rich);
  const Face* face = FaceFor(key.font);
  const int F = key.fontSize;
  TTF_Font* regular = face && F > 0 ? Font(face->regular, F, false) : nullptr;
  if (!regular) return laid_[key] = std::move(laid);

  std::vector<Ch> chars = Flatten(laid.runs);
  auto measure = [&](int a, int b) {
    float w = 0;
    for (int k = a; k < b;) {
      int run = chars[k].run;
      std::string s;
      for (; k < b && chars[k].run == run; ++k) s += chars[k].bytes;
      w += Width(RunFont(*face, laid.runs[run], F), s);
    }
    return w;
  };
  std::vector<Range> ranges = BreakLines(chars, key.wrapWidth, measure);
  // A text longer than its box has room for keeps the lines that fit (the first always):
  // the rest would be drawn over whatever lies below the label.
  if (key.maxLines > 0 && ranges.size() > static_cast<size_t>(key.maxLines))
    ranges.resize(static_cast<size_t>(key.maxLines));
  for (auto [s, e] : ranges) {
    Line line;
    float x = 0;
    for (int k = s; k < e;) {
      int run = chars[k].run;
      TTF_Font* font = RunFont(*face, laid.runs[run], F);
      Seg seg{run, "", x, 0};
      float before = 0;
      for (; k < e && chars[k].run == run; ++k) {
        seg.utf8 += chars[k].bytes;
        float after = Width(font, seg.utf8);
        if (!IsBlank(chars[k].cp)) line.boxes.push_back({x + before, x + std::max(before, after)});
        before = std::max(before, after);
      }
      seg.w = before;
      x += seg.w;
      line.segs.push_back(std::move(seg));
    }
    line.width = x;
    laid.lines.push_back(std::move(line));
  }
  float ascent = static_cast<float>(Ttf.FontAscent(regular));
  float height = ascent - static_cast<float>(Ttf.FontDescent(regular));
  laid.baseline = (kLineEm * F - height) / 2 + ascent;
  laid.ok = true;
  return laid_[key] = std::move(laid);
}

// ---------------------------------------------------------------- boxes and drawing

namespace {
// The lines a box of this height shows: those at least half inside it, and always the first
// (a box lower than a line still shows its one line). 0 for a box with no height (no limit).
int LinesThatFit(int fontSize, float boxHeight) {
  const float lineH = kLineEm * static_cast<float>(fontSize);
  if (boxHeight <= 0 || lineH <= 0) return 0;
  return std::max(1, static_cast<int>(std::lround(boxHeight / lineH)));
}
float BlockTop(int row, float bottom, float height, float block) {
  // Local units, y up.
  return row == 0 ? bottom + height : row == 1 ? bottom + (height + block) / 2 : bottom + block;
}
float LineLeft(int col, float left, float width, float line) {
  return col == 0 ? left : col == 1 ? left + (width - line) / 2 : left + width - line;
}
}  // namespace

std::vector<CharBox> SdlText::Layout(const Text& label) {
  const GameObject& go = label.gameObject();
  Vec2 size = go.size();
  LayoutKey key{label.text,     label.font,
                label.fontSize, label.wrap ? std::max(0.f, size.x) : 0,
                label.richText, LinesThatFit(label.fontSize, size.y)};
  const Laid& laid = Lay(key);
  if (!laid.ok) return LayoutFixedAdvance(label, 0.55f);
  const float lineH = kLineEm * label.fontSize;
  const int col = static_cast<int>(label.alignment) % 3,
            row = static_cast<int>(label.alignment) / 3;
  const float left = -size.x * go.pivot.x, bottom = -size.y * go.pivot.y;
  const float top = BlockTop(row, bottom, size.y, lineH * laid.lines.size());
  std::vector<CharBox> boxes;
  for (size_t i = 0; i < laid.lines.size(); ++i) {
    const Line& line = laid.lines[i];
    float y0 = top - lineH * i, y1 = y0 - lineH;
    float x0 = LineLeft(col, left, size.x, line.width);
    for (auto [a, b] : line.boxes)
      boxes.push_back({{{x0 + a, y0}, {x0 + b, y0}, {x0 + b, y1}, {x0 + a, y1}}});
  }
  return boxes;
}

void SdlText::Draw(const Text& label, const Rect& screen, float scale) {
  if (label.color.a <= 0 || scale <= 0 || label.text.empty()) return;
  const GameObject& go = label.gameObject();
  LayoutKey key{label.text,     label.font,
                label.fontSize, label.wrap ? std::max(0.f, go.size().x) : 0,
                label.richText, LinesThatFit(label.fontSize, go.size().y)};
  const Laid& laid = Lay(key);
  if (!laid.ok) {
    if (!warned_) Debug::LogError("Text: no font to draw '" + label.text + "' with");
    warned_ = true;
    return;
  }
  DrawLaid(key, laid, screen, scale, {label.alignment, label.color});
}

void SdlText::DrawPlain(const Rect& screen, std::string_view text, int size, Color color) {
  if (color.a <= 0 || size <= 0 || text.empty()) return;
  LayoutKey key{std::string(text), kDefaultFont, size, std::max(0.f, screen.w), false};
  const Laid& laid = Lay(key);
  if (laid.ok) DrawLaid(key, laid, screen, 1, {TextAnchor::UpperLeft, color});
}

void SdlText::DrawLaid(const LayoutKey& key, const Laid& laid, const Rect& screen, float scale,
                       const Block& block) {
  const int px = std::min(kMaxPixelSize, static_cast<int>(std::lround(key.fontSize * scale)));
  if (px < 1) return;
  const Face* face = FaceFor(key.font);
  if (!face) return;
  auto [it, fresh] = rendered_.try_emplace({key, px});
  Rendered& r = it->second;
  r.lastUsed = frame_;
  if (fresh) {
    for (const Line& line : laid.lines) {
      // Runs sit where they measure at this size, so spaces between them keep their width.
      float x = 0;
      for (const Seg& seg : line.segs) {
        TTF_Font* font = RunFont(*face, laid.runs[seg.run], px);
        r.xs.push_back(x);
        x += Width(font, seg.utf8);
        bool blank = std::all_of(seg.utf8.begin(), seg.utf8.end(), [](char c) { return c == ' '; });
        SDL_Texture* tex = nullptr;
        // At most what a texture may be, whatever the font's glyphs claim.
        int w = 0, h = 0;
        const bool fits = font && Ttf.SizeUTF8(font, seg.utf8.c_str(), &w, &h) == 0 && w > 0 &&
                          h > 0 && w <= kMaxTextureSide && h <= kMaxTextureSide &&
                          static_cast<std::int64_t>(w) * h <= kMaxTexturePixels;
        if (font && !blank && fits) {
          // White glyphs, coloured when drawn: a colour animation re-renders nothing.
          if (SDL_Surface* s =
                  Ttf.RenderUTF8_Blended(font, seg.utf8.c_str(), {255, 255, 255, 255})) {
            tex = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
            if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
          }
          ++renders_;
        }
        r.textures.push_back(tex);
        r.ascents.push_back(font ? Ttf.FontAscent(font) : 0);
      }
      r.widths.push_back(x);
    }
  }

  const float s = scale;
  const float lineH = kLineEm * key.fontSize * s;
  const int col = static_cast<int>(block.alignment) % 3,
            row = static_cast<int>(block.alignment) / 3;
  const float blockH = lineH * laid.lines.size();
  const float top = row == 0   ? screen.y
                    : row == 1 ? screen.y + (screen.h - blockH) / 2
                               : screen.y + screen.h - blockH;
  size_t index = 0;
  for (size_t i = 0; i < laid.lines.size(); ++i) {
    const Line& line = laid.lines[i];
    const float lw = r.widths[i];
    const float x0 = col == 0   ? screen.x
                     : col == 1 ? screen.x + (screen.w - lw) / 2
                                : screen.x + screen.w - lw;
    const float baseY = top + lineH * i + laid.baseline * s;
    for (const Seg& seg : line.segs) {
      SDL_Texture* tex = r.textures[index];
      float segX = r.xs[index];
      int ascent = r.ascents[index++];
      if (!tex) continue;
      const TextRun& run = laid.runs[seg.run];
      bool base = run.color == kBase;
      Color c = base ? block.color : run.color;
      float alpha = (base ? 1.f : run.color.a) * block.color.a;
      if (alpha <= 0) continue;
      int w = 0, h = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
      // Whole pixels: glyphs drawn one to one stay sharp.
      SDL_FRect dst{std::round(x0 + segX), std::round(baseY - ascent), static_cast<float>(w),
                    static_cast<float>(h)};
      SDL_SetTextureColorMod(tex, Byte(c.r), Byte(c.g), Byte(c.b));
      SDL_SetTextureAlphaMod(tex, Byte(alpha));
      SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
      if (run.underline) {
        // Under the baseline, a tenth of the letters' size below it, in the letters' colour.
        const float thick = std::max(1.f, std::round(key.fontSize * s * 0.07f));
        SDL_FRect bar{dst.x, std::round(baseY + key.fontSize * s * 0.1f), static_cast<float>(w),
                      thick};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha));
        SDL_RenderFillRectF(renderer_, &bar);
      }
    }
  }
}

}  // namespace engine
