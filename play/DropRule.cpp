#include "play/DropRule.h"

#include <algorithm>

#include "platform/input.h"
#include "shell/ChildAge.h"

using namespace engine;

DropRule::Reach DropRule::ForAge(int age) {
  // A two- or three-year-old lets go where the finger lifts, often beside the shadow; a child
  // of four or five aims well enough that nearly half the shadow covered is a fair ask.
  if (age >= 2 && age <= 3) return {12, 0.3f};
  if (age >= 4 && age <= 5) return {8, 0.45f};
  return {10, 0.4f};
}

DropRule::Reach DropRule::Current() {
  return ForAge(ChildAge::Get());
}

float DropRule::Cover(const Rect& picture, const Rect& shadow) {
  const float w =
      std::min(picture.x + picture.w, shadow.x + shadow.w) - std::max(picture.x, shadow.x);
  const float h =
      std::min(picture.y + picture.h, shadow.y + shadow.h) - std::max(picture.y, shadow.y);
  const float area = shadow.w * shadow.h;
  if (w <= 0 || h <= 0 || area <= 0) return 0;
  return std::min(1.f, w * h / area);
}

float DropRule::Millimetres(Vec2 a, Vec2 b) {
  const float pixels = (b - a).length() * Camera::Scale();
  const float perPoint = std::max(0.01f, Screen::pixelsPerPoint());
  return pixels / perPoint / kPointsPerMillimetre;
}

bool DropRule::Means(const Rect& picture, const Rect& shadow) {
  const Reach reach = Current();
  const Vec2 a{picture.x + picture.w / 2, picture.y + picture.h / 2};
  const Vec2 b{shadow.x + shadow.w / 2, shadow.y + shadow.h / 2};
  return Millimetres(a, b) < reach.millimetres || Cover(picture, shadow) >= reach.cover;
}
