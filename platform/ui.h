// User-interface components: images, text labels, buttons, a horizontal scroll view and a
// horizontal layout. The renderer draws Graphics in hierarchy order.
//
//   auto& go = GameObject::Create("NextButton", &canvas);
//   go.SetSize({220, 220});
//   go.AddComponent<Image>().picture = Assets::LoadPicture("Textures/UI/Next");
//   go.AddComponent<Button>().onClick.Add([this] { Restart(); });
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/callback.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace engine {

/// Anything drawn; takes pointers when raycastTarget is set.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
};

/// A drawing effect; the renderer may not support every shader (CheckValidShader clears it).
struct Material {
  std::string shader;  // "" plain; "Silhouette" fills the picture's shape with the colour
};

/// How an image fills its rectangle.
enum class ImageType {
  Simple,  // the whole picture stretched (or fitted, with preserveAspect)
  Sliced,  // nine-slice: corners kept, edges stretched along, the middle both ways
};

/// Widths of a sliced picture's edges, in the picture's own pixels.
struct Border {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class Image : public Graphic {
 public:
  PictureRef picture;
  /// Sliced panels keep crisp, round corners at any size:
  ///   image.type = ImageType::Sliced;
  ///   image.border = {64, 64, 64, 64};   // the panel picture's rounded rim
  /// A corner shows at its own size in reference pixels (smaller only when the rectangle is
  /// too small for two). Sliced images are drawn unrotated and unmirrored.
  ImageType type = ImageType::Simple;
  Border border;
  /// Draw the picture's shape in one flat colour (the image's colour), not the picture.
  bool silhouette = false;
  std::shared_ptr<Material> material;
  bool preserveAspect = false;
  /// Sizes the object's rectangle to the picture's pixels.
  void SetNativeSize();

  /// One of the nine pieces of a sliced image and where it goes on the screen.
  struct Slice {
    PictureRef picture;
    Rect screen;
  };
  /// The pieces for a rectangle of window pixels; `scale` is window pixels per picture pixel.
  /// Empty pieces (an edge of width 0) are left out.
  std::vector<Slice> Slices(const Rect& screen, float scale) const;

 private:
  // The nine pieces cut from `picture`, made on the first draw and kept while it stays.
  mutable PictureRef slicedFrom_;
  mutable Border slicedBorder_;
  mutable std::vector<PictureRef> pieces_;
};

/// Its object's children are drawn, and take taps, only inside its rectangle (a scroller's
/// cards stop at the scroller's edges).
class RectMask2D : public Component {};

/// Stretches its object over the whole window, so a background or a shade leaves no bar on a
/// screen of another shape than the reference canvas (a 4:3 tablet, a 20:9 phone). With
/// keepAspect the object's picture keeps its proportions and what sticks out is cut off, evenly
/// on both sides. The object should sit at the centre of the canvas.
///
///   background.AddComponent<CoverScreen>();   // on an Image of a 1920 × 1080 picture
class CoverScreen : public Component {
 public:
  bool keepAspect = true;
  void Awake() override { Fit(); }
  void Update() override { Fit(); }  // the window may change shape at any time (F11)
  void Fit();
};

/// Where its object goes while the canvas stands upright (a window taller than wide): the
/// fields it sets replace the object's own while the window is upright, and the object's own
/// come back when it lies wide again. The object's own are what it has when this is added.
///
///   auto& tall = home.AddComponent<PortraitLayout>();
///   tall.position = Vec3{-440, 850, 0};
///   tall.size = Vec2{160, 160};
class PortraitLayout : public Component {
 public:
  std::optional<Vec3> position;
  std::optional<Vec2> size;
  std::optional<float> scale;  // on both axes of the plane

  void Awake() override;
  void OnEnable() override { Apply(); }
  void Update() override { Apply(); }  // the window may turn at any time
  /// Puts the object where the window's shape wants it, if it is not there yet.
  void Apply();

 private:
  bool saved_ = false, upright_ = false;
  Vec3 wideScale_, widePosition_;
  Vec2 wideSize_;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// A text label over its object's rectangle. Rich text understands <b>…</b> and
/// <color=#RRGGBB>…</color> / <color=#RRGGBBAA>…</color>.
class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 40;
  std::string font = "Fonts/Andika-Regular";
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool richText = true;
  Text() { raycastTarget = false; }
};

/// One laid-out visible character: its four corners in the label's local units (top-left,
/// top-right, bottom-right, bottom-left), and its index among the visible characters.
struct CharBox {
  Vec2 corners[4];
};
/// Lays a label out with its font; separators and control characters get no box.
std::vector<CharBox> LayoutText(const Text& label);

/// A press and a release on it make a click, while it is interactable: a press it could not
/// take (say, in a full-screen ad's first moment) is no click when it is released later.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  Multicast<> onClick;
  bool interactable = true;
  void OnPointerDown(PointerEvent&) override;
  void OnPointerUp(PointerEvent&) override;
  void OnPointerClick(PointerEvent&) override;

 private:
  bool pressed_ = false;
  bool armed_ = false;  // the press this click ends was taken while the button was pressable
  Vec3 restScale_;
};

/// A subtree drawn in an order of its own: with `overrideSorting` set, every drawable under
/// this object is drawn after all drawables of a lower `sortingOrder` (the rest of the scene
/// is at 0), whatever its place in the hierarchy. Drawing only: pointers still meet objects in
/// hierarchy order.
///
///   auto& front = effect.AddComponent<Canvas>();
///   front.overrideSorting = true;
///   front.sortingOrder = 1;
class Canvas : public Component {
 public:
  bool overrideSorting = false;
  int sortingOrder = 0;
};

/// Lays its children out left to right, sizes its own rectangle to hold them.
class HorizontalLayoutGroup : public Component {
 public:
  float spacing = 0;
  float paddingLeft = 0, paddingRight = 0;
  void Update() override { Layout(); }
  void Layout();
};

/// A horizontal scroll view over `content` (a child of this object, wider than this object's
/// rectangle). Position 0 shows the left end, 1 the right end; drags move it, with inertia.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IPointerDownHandler {
 public:
  GameObject* content = nullptr;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity left after one second
  /// With a step set, a released drag settles on a multiple of it: the nearest one, or after a
  /// flick the next one the flick points to, never further; the arrows of a picker step alike.
  float snapStep = 0;
  /// Where a settled content may rest: a picker keeps its ends' last cards in full view.
  float restMin = 0, restMax = 1;
  /// Called with (x, 0) whenever the position changes.
  Multicast<Vec2> onValueChanged;

  float horizontalNormalizedPosition() const { return position_; }
  /// Moves the content; values outside [0, 1] are pulled back to the nearest end. Stops any
  /// motion a fling left, so the content stays exactly where it was put.
  void SetHorizontalNormalizedPosition(float p);

  void Update() override;
  void OnPointerDown(PointerEvent&) override;
  void OnBeginDrag(PointerEvent&) override;
  void OnDrag(PointerEvent&) override;
  void OnEndDrag(PointerEvent&) override;

 private:
  float Range() const;  // content width beyond the view, in local units
  void Apply();
  void MoveTo(float p);  // what a drag or the coasting does: the motion goes on
  float position_ = 0;
  float velocity_ = 0;  // positions per second
  bool dragging_ = false;
  bool settling_ = false;  // gliding to `target_` after a release
  float target_ = 0;
};

}  // namespace engine
