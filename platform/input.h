// Pointer input on scene objects, the keyboard's few keys, the camera and the screen.
//
// Each finger (and the mouse) is its own pointer. A press goes to the topmost object under the
// pointer that takes pointers (an enabled Graphic with raycastTarget, or a Collider2D), and
// from there up to the first object with a handler; that object keeps the pointer — drags and
// the release go to it — until the pointer is released. Enter and exit follow the pointer over
// objects, pressed or not.
//
//   class Balloon : public Component, public IPointerDownHandler, public IPointerEnterHandler {
//     void OnPointerDown(PointerEvent&) override { Pop(); }
//     void OnPointerEnter(PointerEvent&) override { Pop(); }
//   };
#pragma once
#include "platform/math.h"

namespace engine {

class GameObject;

struct PointerEvent {
  int pointerId = 0;
  Vec2 screenPosition;  // window pixels, top-left origin
  Vec3 worldPosition;   // the screen position through the camera, z = 0
  Vec2 delta;           // screen pixels moved since the last event of this pointer
  GameObject* pressTarget = nullptr;
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEvent& e) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEvent& e) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  /// Released over the object it was pressed on.
  virtual void OnPointerClick(PointerEvent& e) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEvent& e) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEvent& e) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEvent& e) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEvent& e) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEvent& e) = 0;
};

/// Besides Escape (back), the screenshot and console keys: what moves a highlight over the
/// board and picks (Tab, Shift+Tab as BackTab, the arrows, Space and Enter; a switch for
/// children who play with one sends Space or Enter), and the digits and Backspace a grown-up
/// types the sum with.
enum class Key {
  Escape,
  F11,
  F12,
  Backquote,
  Tab,
  BackTab,
  Left,
  Right,
  Up,
  Down,
  Space,
  Enter,
  Backspace,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
};
/// The key of a digit, 0 to 9.
constexpr Key DigitKey(int d) {
  return static_cast<Key>(static_cast<int>(Key::Digit0) + d);
}

class Input {
 public:
  /// The current position of the mouse or of the latest touch, in window pixels.
  static Vec2 mousePosition();
  /// The key went down during this frame.
  static bool GetKeyDown(Key k);
  /// Pointers held down now.
  static int touchCount();
  /// The topmost object under a screen point that takes pointers (what a tap there would
  /// reach first), or nullptr.
  static GameObject* ObjectAt(Vec2 screen);
};

/// The main camera: the 1920 × 1080 reference canvas, as large as fits, centred in the window;
/// in a window taller than wide (a phone held upright) the canvas stands upright too, 1080 ×
/// 1920, and the scenes lay themselves out for it (PortraitLayout). World units are reference
/// pixels, origin at the centre, y up. A window of another shape shows more world beside (or
/// above and below) the canvas; backgrounds cover it (CoverScreen).
class Camera {
 public:
  /// The window is taller than wide: the canvas is upright.
  static bool Portrait();
  /// The canvas as it stands now: 1920 × 1080, or 1080 × 1920 upright.
  static Vec2 ReferenceSize();
  /// Window pixels per world unit.
  static float Scale();
  static Vec3 ScreenToWorldPoint(Vec2 screen);
  static Vec2 WorldToScreenPoint(Vec3 world);
  /// A world rectangle as window pixels (x, y top-left, w, h).
  static Rect WorldToScreenRect(const Rect& world);
  /// The whole window in world units (x, y bottom-left): the canvas and the room around it.
  static Rect ScreenWorldRect();
  static constexpr float kReferenceWidth = 1920, kReferenceHeight = 1080;
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  /// Window pixels per point: a CSS pixel on the page (3 on many phones), a window point on
  /// the desktop (1 but on a scaled high-density screen). Sizes meant for a finger are in points.
  static float pixelsPerPoint();
};

}  // namespace engine
