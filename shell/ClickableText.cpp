/*
 * Turns a press on a label into a position in its text. Start keeps a copy of the text without
 * tags, as the label holds it at that moment. A press is converted to the label's local units,
 * FindCharacter picks the nearest character box, PlainIndex shifts that box number past the
 * blanks, and ClickText passes the result to its listeners.
 */
#include "shell/ClickableText.h"

#include <cmath>
#include <regex>
#include <sstream>

#include "platform/gui.h"
#include "platform/log.h"
#include "platform/text_layout.h"
#include "shell/Utf8.h"

using namespace engine;

namespace {
// Digits and ASCII punctuation end a word; beyond ASCII everything that is not blank belongs to
// it.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return !IsBlank(c);  // Cyrillic and accented letters
}

std::string ToString(Vec3 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}
}  // namespace

void ClickableText::Start() {
  if (!_text) _text = GetComponent<Text>();
  // The match is lazy, so "<b>hi</b>" loses each tag separately and leaves "hi"; a greedy one
  // would take the word too.
  if (_text) _notRichtext = std::regex_replace(_text->text, std::regex("<.*?>"), "");
  // The engine lays characters out in the label's own units already, at any window size.
  deltaSize = {1, 1};
}

void ClickableText::OnPointerDown(PointerEvent&) {
  if (!_text) return;
  // Where the finger is now, turned into the label's local units.
  Vec3 world = Camera::ScreenToWorldPoint(Input::mousePosition());
  GameObject& label = _text->gameObject();
  Vec3 origin = label.position();
  Vec3 scale = label.lossyScale();
  // A scale of 0 is replaced by 1 to avoid dividing by zero.
  Vec3 p{(world.x - origin.x) / (scale.x ? scale.x : 1),
         (world.y - origin.y) / (scale.y ? scale.y : 1), label.localPosition.z};
  Debug::Log("localClickPos:" + ToString(p));

  int index = FindCharacter({p.x, p.y});
  Debug::Log("index:" + std::to_string(index));
  if (index == -1) return;

  int rich = PlainIndex(index);
  Debug::Log("richIndex:" + std::to_string(rich));

  std::u32string plain = utf8::Decode(_notRichtext);
  // The word is worked out for the log only; listeners get `rich` itself. The clamp keeps the scan
  // inside the text.
  size_t from = std::min(static_cast<size_t>(rich), plain.size());
  size_t to = from;
  while (from > 0 && IsLetter(plain[from - 1])) --from;
  while (to < plain.size() && IsLetter(plain[to])) ++to;
  Debug::Log("word:" + utf8::Encode(plain.substr(from, to - from)));

  ClickText.Invoke(rich);
}

int ClickableText::FindCharacter(Vec2 local) const {
  auto boxes = LayoutText(*_text);
  int best = -1;
  float bestDistance = 0;
  // Every box, the last one too: a link that ends the text must open from its last letter.
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    const CharBox& box = boxes[i];
    float left = box.corners[0].x / deltaSize.x, right = box.corners[2].x / deltaSize.x;
    float top = box.corners[0].y / deltaSize.y, bottom = box.corners[2].y / deltaSize.y;
    // Each box also catches touches half its height above and below: one 40 high reaches 20
    // further each way. Where boxes of neighbouring lines then overlap, the nearest centre wins.
    float half = std::fabs(bottom - top) * 0.5f;
    if (local.x < left || local.x > right || local.y < bottom - half || local.y > top + half)
      continue;
    float dx = (left + right) * 0.5f - local.x, dy = (top + bottom) * 0.5f - local.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    if (best == -1 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int ClickableText::PlainIndex(int box) const {
  std::u32string plain = utf8::Decode(_notRichtext);
  int target = box;
  for (int i = 0; i < static_cast<int>(plain.size()); ++i) {
    // This must come before the comparison, or the search could stop on a blank. In "a bc", box 1
    // starts with target 1, the blank at 1 raises it to 2, and the loop ends on "b" at 2.
    if (IsBlank(plain[i])) ++target;  // blanks have no box
    if (i == target) break;
  }
  return target;
}

void ClickableText::OnGUI() {
  if (!_debugDraw || !_text) return;
  GameObject& label = _text->gameObject();
  for (auto& box : LayoutText(*_text)) {
    Vec3 a = label.position() + Vec3{box.corners[0].x, box.corners[0].y, 0} + _offset;
    Vec3 b = label.position() + Vec3{box.corners[2].x, box.corners[2].y, 0} + _offset;
    Vec2 sa = Camera::WorldToScreenPoint(a), sb = Camera::WorldToScreenPoint(b);
    GUI::DrawRect({sa.x, sa.y, sb.x - sa.x, sb.y - sa.y}, _drowCicle);
  }
}
