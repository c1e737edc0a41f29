// Where the board's pieces go for the window's shape. A wide window keeps the board as it was
// made: the silhouettes in the upper two thirds, the pictures in a row along the bottom. A
// window taller than wide (a phone held upright) gets rows of silhouettes in its upper part and
// a tray of pictures below them, every picture at least 22 % of the window's width across.
// When the window turns mid-board the pieces move into the new layout: a placed picture stays
// on its silhouette's place, the others go to their new slots, nothing is drawn anew.
#pragma once
#include <vector>

#include "platform/handle.h"
#include "platform/input.h"
#include "platform/scene.h"

class GameController;

/// The box a picture rests in on the wide board (world units): every item picture is fitted
/// into it, and its slot takes the finger over all of it.
inline constexpr engine::Vec2 kItemBox{313, 246.4f};

class BoardLayout : public engine::Component {
 public:
  /// One item slot of a plan, in world units.
  struct Slot {
    engine::Vec2 item;        // where the item rests until it is placed
    engine::Vec2 itemSize;    // the item's rectangle, which takes the finger
    float restScale = 1;      // the picture's scale while it rests
    float carriedScale = 1;   // while carried and once placed: the silhouette's own scale
    engine::Vec2 areaCentre;  // the area its stencil is placed in at random
    engine::Vec2 areaSize;
  };
  /// The layout for the pictures (their native sizes, one per slot that has one, any count)
  /// in a window showing `world`; a wide board fits them into `itemBox` while they rest.
  static std::vector<Slot> Plan(engine::Rect world, const std::vector<engine::Vec2>& pictures,
                                engine::Vec2 itemBox = kItemBox);
  /// The wide layout: the board as it was made for five pictures.
  static std::vector<Slot> LandscapePlan(const std::vector<engine::Vec2>& pictures,
                                         engine::Vec2 itemBox = kItemBox);
  /// The upright layout: silhouette rows over a tray of pictures.
  static std::vector<Slot> PortraitPlan(engine::Rect world,
                                        const std::vector<engine::Vec2>& pictures);

  // --- set in the board scene ---
  GameController* game = nullptr;
  engine::GameObject* homeButton = nullptr;
  engine::GameObject* screenshotButton = nullptr;
  engine::GameObject* nextButton = nullptr;
  engine::GameObject* bannerPlace = nullptr;
  engine::GameObject* helpHand = nullptr;
  engine::GameObject* balloonGenerator = nullptr;
  engine::GameObject* removalArea = nullptr;

  void Start() override;
  void Update() override;
  /// Lays the board out for the window as it is now.
  void Apply();

 private:
  struct Piece {
    engine::Ref<engine::GameObject> slot, area, stencil;
    engine::Vec2 picture;  // native size
    engine::Vec2 share;    // the stencil's place in its area's free margin, -1 .. 1 each way
  };
  void PlaceControls(engine::Rect world, bool upright, float trayY);
  void PlaceWideControls(float right, float top, float bottom);
  std::vector<Piece> pieces_;
  engine::Rect laidFor_{0, 0, -1, -1};
  // The controls as the scene made them, for a window that turns wide again.
  struct Pose {
    engine::GameObject* go;
    engine::Vec3 position, scale;
    engine::Vec2 size;
  };
  std::vector<Pose> wide_;
};
