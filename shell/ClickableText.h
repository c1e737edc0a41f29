// Finds the character of a label under a touch and reports its position in the label's text
// without markup.
#pragma once
#include <string>

#include "platform/callback.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui.h"

class ClickableText : public engine::Component, public engine::IPointerDownHandler {
 public:
  /// Divisors from layout units to the label's local units, per axis.
  engine::Vec2 deltaSize{1, 1};
  engine::Text* _text = nullptr;
  engine::Vec3 _offset;  // for drawing the hit areas while debugging
  engine::Multicast<int> ClickText;
  std::string _notRichtext;
  engine::Color _drowCicle{1, 0, 0, 0.5f};
  /// Draw the character boxes over the label (a debugging aid).
  bool _debugDraw = false;

  void Start() override;
  void OnPointerDown(engine::PointerEvent& e) override;
  void OnGUI() override;

  /// The box under a point in the label's local units, or −1.
  int FindCharacter(engine::Vec2 local) const;
  /// The position in `_notRichtext` of the box'th visible character.
  int PlainIndex(int box) const;
};
