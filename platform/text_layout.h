// Rich-text parsing shared by the renderers: <b>…</b>, <u>…</u> (underlined) and
// <color=#RRGGBB[AA]>…</color>; any other tag is shown as typed.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace engine {

struct TextRun {
  std::string text;  // UTF-8
  bool bold = false;
  Color color;
  bool underline = false;
};

/// The most letters a label shows; a longer text (a damaged text table, say) is cut there, so
/// laying it out stays quick. The longest text the game shows is under 500.
constexpr size_t kMaxLabelLetters = 1000;
/// The text up to its kMaxLabelLetters-th letter (UTF-8 code point).
std::string_view CapLabel(std::string_view text);
/// Splits rich text into runs of one style, up to kMaxLabelLetters letters; with richText
/// off, one run of the raw text.
std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool richText = true);
/// Parses "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(std::string_view hex, Color& out);
/// UTF-8 code points of a string.
std::u32string DecodeUtf8(std::string_view s);
/// The text with every byte that is not UTF-8 (a stray byte, a letter cut short, an overlong
/// form or a surrogate) replaced by U+FFFD; valid text comes back as it was.
std::string ValidUtf8(std::string_view s);
/// A separator or control character: it gets no character box.
bool IsBlank(char32_t c);
/// Boxes on a fixed advance of `advanceEm` × font size, one line, aligned like the label.
std::vector<CharBox> LayoutFixedAdvance(const Text& label, float advanceEm);

}  // namespace engine
