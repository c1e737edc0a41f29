// Pictures drawn straight into pixel memory: where they land when scaled, mirrored and turned,
// how a fade and the silhouette colour them, and that a clipped pass or a copy made at the
// drawn size shows exactly what one whole pass shows.
#include "platform/sdl/soft_canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace engine;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// 16 × 16 white pixels to draw on.
struct Screen {
  std::vector<std::uint32_t> px = std::vector<std::uint32_t>(16 * 16, kWhite);
  SoftCanvas canvas;
  Screen() {
    canvas.pixels = px.data();
    canvas.pitch = canvas.width = canvas.height = 16;
    canvas.clip = {0, 0, 16, 16};
  }
  std::array<int, 3> At(int x, int y) const {
    std::uint32_t v = px[static_cast<size_t>(y) * 16 + x];
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>(v & 0xFF)};
  }
};

// Four by two: the left half red, the right half blue; optionally a clear last column.
Picture RedBlue(bool clearEdge = false) {
  Picture p;
  p.width = 4;
  p.height = 2;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      bool red = x < 2, clear = clearEdge && x == 3;
      p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(red ? 255 : 0), 0,
                                   static_cast<std::uint8_t>(red ? 0 : 255),
                                   static_cast<std::uint8_t>(clear ? 0 : 255)});
    }
  return p;
}

constexpr std::array<int, 3> kRed{255, 0, 0}, kBlue{0, 0, 255}, kBlank{255, 255, 255};

TEST(SoftCanvas, PicturesLandWhereTheyAreTurnedScaledAndMirrored) {
  struct Case {
    const char* name;
    Rect dst;
    SoftCanvas::Style style;
    std::vector<std::pair<std::array<int, 2>, std::array<int, 3>>> expect;
  };
  const std::vector<Case> cases = {
      {"own size", {2, 2, 4, 2}, {}, {{{2, 2}, kRed}, {{5, 3}, kBlue}, {{6, 2}, kBlank}}},
      {"a fraction off lands on whole pixels",
       {2.3f, 1.8f, 4, 2},
       {},
       {{{2, 2}, kRed}, {{5, 3}, kBlue}, {{1, 2}, kBlank}, {{2, 4}, kBlank}}},
      {"twice as large", {0, 0, 8, 4}, {}, {{{0, 0}, kRed}, {{7, 3}, kBlue}, {{8, 0}, kBlank}}},
      {"mirrored", {0, 0, 4, 2}, {.flipX = true}, {{{0, 0}, kBlue}, {{3, 1}, kRed}}},
      {"half a turn",
       {0, 0, 4, 2},
       {.rotation = 180, .pivot = {2, 1}},
       {{{0, 0}, kBlue}, {{3, 1}, kRed}}},
      // Counter-clockwise on screen: the left end goes down, the right end up.
      {"a quarter turn",
       {4, 4, 4, 2},
       {.rotation = 90, .pivot = {6, 5}},
       {{{6, 6}, kRed}, {{6, 3}, kBlue}, {{4, 4}, kBlank}}},
  };
  Picture pic = RedBlue();
  for (const auto& c : cases) {
    Screen s;
    s.canvas.Draw(SoftCanvas::Source::Of(pic, true), c.dst, c.style);
    for (const auto& [at, rgb] : c.expect)
      for (int k = 0; k < 3; ++k)  // a turn samples a hair past the edge
        EXPECT_NEAR(s.At(at[0], at[1])[k], rgb[k], 2) << c.name << " at " << at[0] << "," << at[1];
  }
}

TEST(SoftCanvas, AFadeBlendsAndASilhouetteIsOneColourWhereThePictureIs) {
  Picture pic = RedBlue(true);
  Screen faded;
  faded.canvas.Draw(SoftCanvas::Source::Of(pic), {0, 0, 4, 2}, {.tint = {1, 1, 1, 0.5f}});
  auto px = faded.At(0, 0);
  EXPECT_EQ(px[0], 255);
  EXPECT_NEAR(px[1], 128, 1);
  EXPECT_NEAR(px[2], 128, 1);

  Screen shadow;
  shadow.canvas.Draw(SoftCanvas::Source::Of(pic), {0, 0, 8, 4},
                     {.tint = {0.2f, 0.3f, 0.4f, 1}, .silhouette = true});
  const std::array<int, 3> flat{51, 77, 102};
  EXPECT_EQ(shadow.At(0, 0), flat);    // red becomes the flat colour
  EXPECT_EQ(shadow.At(4, 2), flat);    // and so does blue
  EXPECT_EQ(shadow.At(7, 0), kBlank);  // the clear column shows what lies under
}

TEST(SoftCanvas, ClippedPassesAndASizedCopyShowExactlyWhatOnePassShows) {
  // Smooth scaling of a picture with a clear edge, at a size and place of no whole ratio.
  Picture pic = RedBlue(true);
  const Rect dst{1.4f, 2.6f, 11, 7};
  const SoftCanvas::Style styles[] = {{}, {.tint = {1, 0.5f, 1, 0.7f}}, {.flipY = true}};
  for (const auto& style : styles) {
    Screen whole;
    whole.canvas.Draw(SoftCanvas::Source::Of(pic), dst, style);

    Screen parts;
    for (auto clip : {SoftCanvas::Box{0, 0, 7, 16}, SoftCanvas::Box{7, 0, 16, 5},
                      SoftCanvas::Box{7, 5, 16, 16}}) {
      parts.canvas.clip = clip;
      parts.canvas.Draw(SoftCanvas::Source::Of(pic), dst, style);
    }
    EXPECT_EQ(parts.px, whole.px);

    Rect at = SoftCanvas::Snap(dst);
    auto copy = SoftCanvas::Resample(SoftCanvas::Source::Of(pic), static_cast<int>(at.w),
                                     static_cast<int>(at.h), style.flipX, style.flipY);
    SoftCanvas::Style plain = style;
    plain.flipX = plain.flipY = false;
    Screen fromCopy;
    fromCopy.canvas.Draw({copy.data(), static_cast<int>(at.w), static_cast<int>(at.h), true}, dst,
                         plain);
    EXPECT_EQ(fromCopy.px, whole.px);
  }
}

TEST(SoftCanvas, RectanglesOffTheCanvasTouchNothingOutsideIt) {
  // The canvas is the top half of the screen; the bottom half is memory it must never reach.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const struct {
    Rect r;
    int filled, drawn;  // rows 0.. that a fill and a picture end up covering
  } cases[] = {
      {{4620, 0, 100, 10}, 0, 0},     // to the right, past the row's end
      {{-500, -500, 10, 10}, 0, 0},   // above and to the left
      {{0, 4620, 16, 10}, 0, 0},      // below the canvas: the guard rows
      {{nan, 0, 10, 10}, 0, 0},       // no place at all
      {{-1e30f, 2, 2e30f, 2}, 4, 0},  // a fill covers rows 2 and 3; a picture is too big to draw
      {{-1e9f, -1e9f, inf, inf}, 8, 0},
      {{-100, 2, 200, 3}, 5, 5},  // wider than the canvas on both sides: rows 2 to 4
  };
  Picture pic = RedBlue();
  for (const auto& c : cases) {
    for (bool fill : {true, false}) {
      Screen s;
      s.canvas.height = 8;
      s.canvas.clip = {0, 0, 16, 8};
      if (fill)
        s.canvas.Fill(c.r, {0, 0, 0, 1});
      else
        s.canvas.Draw(SoftCanvas::Source::Of(pic), c.r, {});
      for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(s.px[y * 16 + x], kWhite) << x << "," << y;
      int covered = 0;
      for (int y = 0; y < 8; ++y)
        if (s.px[y * 16] != kWhite && s.px[y * 16 + 15] != kWhite) covered = y + 1;
      EXPECT_EQ(covered, fill ? c.filled : c.drawn)
          << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h << (fill ? " fill" : " draw");
    }
  }
}

}  // namespace

TEST(SoftCanvas, AHalfSizeCopyAveragesCoverageNotColour) {
  // The clear column must not darken the blue beside it: colours are weighted by alpha.
  int w = 0, h = 0;
  auto small = SoftCanvas::Shrink(RedBlue(true), 2, &w, &h);
  ASSERT_EQ(w, 2);
  ASSERT_EQ(h, 1);
  const std::vector<std::uint8_t> expected{255, 0, 0, 255, 0, 0, 128, 128};
  EXPECT_EQ(small, expected);  // alpha multiplied in: half-covered blue is (0, 0, 128, 128)
}
