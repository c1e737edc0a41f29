// When a picture let go means a silhouette: when it covers enough of it, or when its centre
// lies nearer to the silhouette's than a child's fingertip is wide. Both are measured as the
// child sees them (on the screen, in millimetres through the screen's points), so a phone
// forgives a drop as much as a tablet or a window does; younger children are forgiven more.
#pragma once
#include "platform/math.h"

class DropRule {
 public:
  struct Reach {
    float millimetres;  // the fingertip: centres nearer than this always count
    float cover;        // the share of the silhouette the picture must cover
  };
  /// Points (CSS pixels on the page) per millimetre on a phone or a tablet: 160 to the inch.
  static constexpr float kPointsPerMillimetre = 160 / 25.4f;

  /// The reach for a child of `age` (2 to 5 years; 0 = no age chosen).
  static Reach ForAge(int age);
  /// The reach for the age chosen in the grown-ups' corner.
  static Reach Current();
  /// Whether a picture covering `picture` (world units) when let go means the silhouette
  /// covering `shadow`.
  static bool Means(const engine::Rect& picture, const engine::Rect& shadow);
  /// The share of `shadow` that `picture` covers, 0 to 1.
  static float Cover(const engine::Rect& picture, const engine::Rect& shadow);
  /// The distance between two world points as seen on the screen, in millimetres.
  static float Millimetres(engine::Vec2 a, engine::Vec2 b);
};
