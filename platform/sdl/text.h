// Text for the SDL2 renderer: SDL_ttf fonts from the assets, rich text runs, word wrapping and
// the character boxes that hit-tests use. Lines are broken once, in the label's own units, and
// drawn from that same breaking at the window's scale, so a tap lands on the letter it shows.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/math.h"
#include "platform/text_layout.h"
#include "platform/ui.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class SdlText {
 public:
  explicit SdlText(SDL_Renderer* renderer);
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  /// A scene label over its screen rectangle; scale = window pixels per local unit.
  void Draw(const Text& label, const Rect& screen, float scale);
  /// Plain text (no tags) over a screen rectangle: `size` window pixels an em, from the top
  /// left, wrapped to the rectangle's width.
  void DrawPlain(const Rect& screen, std::string_view text, int size, Color color);
  /// One box per visible character, in the label's local units (y up, origin at the pivot).
  std::vector<CharBox> Layout(const Text& label);
  /// Once a frame: lets go of text that has not been drawn for a while.
  void NextFrame();
  /// Forgets every rendered texture (the device lost them); they are made again when drawn.
  void DropTextures();
  /// Rendered labels kept now (tests check that a resting frame renders nothing new).
  size_t renderedCount() const { return rendered_.size(); }
  std::uint64_t renders() const { return renders_; }

 private:
  struct LayoutKey {
    std::string text, font;
    int fontSize = 0;
    float wrapWidth = 0;  // local units; 0 = no wrapping
    bool rich = true;
    int maxLines = 0;  // the lines its box has room for; 0 = any number
    // Spelled out: the browser build's C++ library has no <=> for strings.
    auto Tied() const { return std::tie(text, font, fontSize, wrapWidth, rich, maxLines); }
    bool operator<(const LayoutKey& k) const { return Tied() < k.Tied(); }
    bool operator==(const LayoutKey& k) const { return Tied() == k.Tied(); }
  };
  struct Seg {
    int run;
    std::string utf8;
    float x, w;  // reference pixels from the line's start
  };
  struct Line {
    std::vector<Seg> segs;
    float width = 0;
    std::vector<std::pair<float, float>> boxes;  // x ranges of the visible characters
  };
  struct Laid {
    bool ok = false;
    std::vector<TextRun> runs;  // base-coloured runs carry kBase
    std::vector<Line> lines;
    float baseline = 0;  // from a line's top, reference pixels
    std::uint64_t lastUsed = 0;
  };
  struct Rendered {
    std::vector<SDL_Texture*> textures;  // per segment, lines in order (nullptr: blank)
    std::vector<int> ascents;            // per segment, window pixels
    std::vector<float> xs;               // per segment, from its line's start, window pixels
    std::vector<float> widths;           // per line, window pixels
    std::uint64_t lastUsed = 0;
  };
  struct Face {
    std::string regular, bold;  // files; bold "" = the regular one made bold by SDL_ttf
  };
  struct Block {
    TextAnchor alignment;
    Color color;  // the label's colour: base runs take it, every run takes its alpha
  };

  const Laid& Lay(const LayoutKey& key);
  void DrawLaid(const LayoutKey& key, const Laid& laid, const Rect& screen, float scale,
                const Block& block);
  const Face* FaceFor(const std::string& name);
  _TTF_Font* Font(const std::string& file, int px, bool synthBold);
  _TTF_Font* RunFont(const Face& face, const TextRun& run, int px);
  float Width(_TTF_Font* font, const std::string& utf8);

  SDL_Renderer* renderer_;
  std::uint64_t frame_ = 0, renders_ = 0;
  std::map<LayoutKey, Laid> laid_;
  std::map<std::pair<LayoutKey, int>, Rendered> rendered_;
  std::map<std::string, Face> faces_;
  struct MappedFont {
    explicit MappedFont(const std::string& file);
    ~MappedFont();
    MappedFont(const MappedFont&) = delete;
    MappedFont& operator=(const MappedFont&) = delete;
    void* data = nullptr;  // none when the file cannot be read
    size_t size = 0;
  };
  std::map<std::string, std::shared_ptr<MappedFont>> fontBytes_;
  struct OpenFont {
    _TTF_Font* font;
    std::uint64_t lastUsed;
  };
  std::map<std::tuple<std::string, int, bool>, OpenFont> fonts_;
  std::uint64_t fontClock_ = 0;
  bool warned_ = false;
  bool started_ = false;    // SDL2_ttf opened and started for this renderer's text
  bool ttfFailed_ = false;  // said once, not tried again
};

}  // namespace engine
