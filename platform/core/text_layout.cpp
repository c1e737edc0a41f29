/*
 * Turns label text into styled runs and boxes for its letters. LayoutFixedAdvance has
 * ParseRichText cap the text and strip its tags, then joins and decodes the runs and sets them on
 * a single line. Of the two UTF-8 readers, DecodeUtf8 goes by the lead byte alone, while ValidUtf8
 * checks every byte and returns repaired text.
 */
#include "platform/text_layout.h"

#include <algorithm>

namespace engine {

// The lead byte sets the length and each following byte adds its low six bits: E2 82 AC gives 2,
// then 0x82, then 0x20AC. A byte that cannot lead gives one U+FFFD; a letter cut off by the end
// gives one and stops.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    int n = 0;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if ((c >> 5) == 6) {
      cp = c & 0x1F;
      n = 2;
    } else if ((c >> 4) == 14) {
      cp = c & 0x0F;
      n = 3;
    } else if ((c >> 3) == 30) {
      cp = c & 0x07;
      n = 4;
    } else {
      ++i;
      out.push_back(0xFFFD);
      continue;
    }
    if (i + n > s.size()) {
      out.push_back(0xFFFD);
      break;
    }
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string ValidUtf8(std::string_view s) {
  std::string out;
  size_t copied = 0;  // bytes of `s` already in `out`
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // C0, C1 and anything above F4 can never start a valid letter, so they get 0, as do stray
    // continuation bytes.
    size_t n = c < 0x80                 ? 1
               : c >= 0xC2 && c <= 0xDF ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    // Each following byte a continuation, and the second one within the range that keeps the
    // letter from being an overlong form, a surrogate or past U+10FFFF.
    size_t k = 1;
    for (; n > 1 && k < n && i + k < s.size(); ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      unsigned char lo = 0x80, hi = 0xBF;
      if (k == 1 && c == 0xE0) lo = 0xA0;
      if (k == 1 && c == 0xED) hi = 0x9F;
      if (k == 1 && c == 0xF0) lo = 0x90;
      if (k == 1 && c == 0xF4) hi = 0x8F;
      if (b < lo || b > hi) break;
    }
    if (n > 0 && k == n) {
      i += n;
      continue;
    }
    // A bad byte, or a letter cut short: one replacement letter for what was read of it.
    out.append(s.substr(copied, i - copied));
    out += "\xEF\xBF\xBD";
    // k stops at the byte that broke the letter, which is then read afresh: E2 82 41 gives one
    // replacement letter and keeps the A.
    i += std::max<size_t>(1, k);
    copied = i;
  }
  // Each replacement moves copied past 0, so 0 means nothing was wrong.
  if (copied == 0) return std::string(s);
  out.append(s.substr(copied));
  return out;
}

// LayoutFixedAdvance draws no box for these letters but still leaves their width.
bool IsBlank(char32_t c) {
  return c < 0x20 || c == 0x7F || c == ' ' || c == 0xA0 || c == 0x2028 || c == 0x2029 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x3000;
}

// Takes six or eight hex digits after '#'; with six, alpha is 1. #FF8000 gives 1, 128/255 and 0.
// On failure out is untouched, since the work is done on a copy.
bool ParseHexColor(std::string_view hex, Color& out) {
  if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
  auto byte = [&](size_t i, float& v) {
    unsigned x = 0;
    for (size_t k = i; k < i + 2; ++k) {
      char c = hex[k];
      unsigned d = c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : 99;
      // The 99 given to a character that is no hex digit ends up here.
      if (d > 15) return false;
      x = x * 16 + d;
    }
    v = x / 255.f;
    return true;
  };
  Color c = out;
  c.a = 1;
  if (!byte(1, c.r) || !byte(3, c.g) || !byte(5, c.b)) return false;
  if (hex.size() == 9 && !byte(7, c.a)) return false;
  out = c;
  return true;
}

// Works on the raw text, so the letters of tags count towards the limit too. The last letter may
// claim bytes past the end, hence the min.
std::string_view CapLabel(std::string_view text) {
  // Letters counted as DecodeUtf8 reads them: a stray continuation byte is a letter of its own.
  size_t at = 0;
  for (size_t letters = 0; at < text.size() && letters < kMaxLabelLetters; ++letters) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    at += (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  }
  return text.substr(0, std::min(at, text.size()));
}

std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool richText) {
  std::vector<TextRun> runs;
  text = CapLabel(text);
  if (!richText) {
    runs.push_back({std::string(text), false, base});
    return runs;
  }
  int bold = 0, underline = 0;
  // The base colour stays at the bottom and is never popped, so back() is always valid.
  std::vector<Color> colors{base};
  std::string cur;
  // Called before each style change, because the text gathered so far belongs to the old style.
  auto flush = [&] {
    if (!cur.empty()) runs.push_back({cur, bold > 0, colors.back(), underline > 0});
    cur.clear();
  };
  // The first '>' at or after i: found once and kept while i has not passed it, so a text of
  // many '<' costs one scan, not one each.
  size_t close = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      // Once no '>' lies ahead, npos is kept, as no later '<' can find one either.
      if (close != std::string_view::npos && close <= i) close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool known = true;
        if (tag == "b") {
          flush();
          ++bold;
        } else if (tag == "/b") {
          flush();
          if (bold) --bold;
        } else if (tag == "u") {
          flush();
          ++underline;
        } else if (tag == "/u") {
          flush();
          if (underline) --underline;
        } else if (tag.rfind("color=", 0) == 0) {
          Color c = colors.back();
          if (ParseHexColor(tag.substr(6), c)) {
            flush();
            colors.push_back(c);
          } else
            known = false;
        } else if (tag == "/color") {
          flush();
          if (colors.size() > 1) colors.pop_back();
        } else
          known = false;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown tag gives up only its '<' as text here, so a known tag that starts inside it is
    // still found.
    cur += text[i++];
  }
  flush();
  return runs;
}

std::vector<CharBox> LayoutFixedAdvance(const Text& label, float advanceEm) {
  std::u32string plain;
  for (auto& r : ParseRichText(label.text, label.color, label.richText))
    plain += DecodeUtf8(r.text);
  const GameObject& go = label.gameObject();
  Vec2 size = go.size();
  float adv = label.fontSize * advanceEm, lineH = label.fontSize * 1.2f;
  float total = adv * plain.size();
  // Alignment counts along rows of three, top row first: 5 is column 2, row 1, so right and
  // middle.
  int col = static_cast<int>(label.alignment) % 3, row = static_cast<int>(label.alignment) / 3;
  float left = -size.x * go.pivot.x, bottom = -size.y * go.pivot.y;
  // Positions are relative to the pivot. Three letters of advance 10, centred in a width of 100
  // with pivot 0.5, start at -50 + 35 = -15.
  float x0 = col == 0 ? left : col == 1 ? left + (size.x - total) / 2 : left + size.x - total;
  float top = row == 0   ? bottom + size.y
              : row == 1 ? bottom + (size.y + lineH) / 2
                         : bottom + lineH;
  std::vector<CharBox> boxes;
  for (size_t i = 0; i < plain.size(); ++i) {
    // Blanks get no box, so an index into boxes is not an index into the text.
    if (IsBlank(plain[i])) continue;
    float x = x0 + adv * i;
    boxes.push_back({{{x, top}, {x + adv, top}, {x + adv, top - lineH}, {x, top - lineH}}});
  }
  return boxes;
}

}  // namespace engine
