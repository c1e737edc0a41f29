#include "play/BoardLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "play/GameController.h"
#include "play/HelpHandController.h"
#include "play/ItemController.h"

using namespace engine;

namespace {

// The wide board as it was made for five pictures: silhouettes drawn at this share of the
// pictures' own size in two staggered rows over the upper two thirds, so a dragging hand
// coming up from the items does not hide its target; the items in a row along the bottom, the
// pictures' lower edge some 45 px above it, where a finger resting on a tablet's bezel still
// reaches them.
constexpr float kStencilScale = 0.42f;
struct AreaPlace {
  Vec2 centre, size;
};
// The rows keep a stencil's stray past its area (4 units) off the other row, and the upper
// corners off the home and camera buttons, sized for a finger on every shape (a near-square
// silhouette at its area's outer corner came within a few units of them).
constexpr AreaPlace kAreas[5] = {
    {{-550, 280}, {460, 320}}, {{0, 280}, {480, 320}},   {{550, 280}, {460, 320}},
    {{-300, -25}, {520, 270}}, {{300, -25}, {520, 270}},
};
constexpr float kItemsY = -372;
constexpr float kItemsSpacing = 375;

// Upright: the band at the top that holds the home and camera controls and the banner, the
// margins, and the gaps that keep a stencil straying `offset` beyond its area off the next one.
constexpr float kTopBand = 210, kBottomMargin = 24, kGap = 24, kTrayGap = 48;
constexpr float kMinShare = 0.225f;   // of the window's width, every picture at least
constexpr float kLikedShare = 0.28f;  // the longer side of a picture, where there is room
constexpr float kMinTouch = 150;      // an item's rectangle each way, however thin its picture

// Areas spread evenly over [left, right], `kGap` apart.
void AddRow(std::vector<AreaPlace>& areas, int count, float left, float right, float bottom,
            float top) {
  float width = (right - left - kGap * static_cast<float>(count - 1)) / static_cast<float>(count);
  for (int i = 0; i < count; ++i)
    areas.push_back(
        {{left + width / 2 + static_cast<float>(i) * (width + kGap), (bottom + top) / 2},
         {width, top - bottom}});
}

// Every area holds the largest silhouette (640 px at the stencil scale: 269 units) whole; the
// upper row stays clear of the home and camera corners and the banner, the lower one of the
// tray.
std::vector<AreaPlace> LandscapeRows(int n) {
  constexpr float kUpperTop = 435, kUpperBottom = 140, kLowerTop = 120, kLowerBottom = -230;
  std::vector<AreaPlace> areas;
  if (n <= 0) return areas;
  if (n <= 3) {
    AddRow(areas, n, -790, 790, kLowerBottom, kUpperTop);
  } else {
    int upper = (n + 1) / 2;
    AddRow(areas, upper, -790, 790, kUpperBottom, kUpperTop);
    AddRow(areas, n - upper, -900, 900, kLowerBottom, kLowerTop);
  }
  return areas;
}

}  // namespace

std::vector<BoardLayout::Slot> BoardLayout::Plan(Rect world, const std::vector<Vec2>& pictures,
                                                 Vec2 itemBox) {
  return world.h > world.w ? PortraitPlan(world, pictures) : LandscapePlan(pictures, itemBox);
}

std::vector<BoardLayout::Slot> BoardLayout::LandscapePlan(const std::vector<Vec2>& pictures,
                                                          Vec2 itemBox) {
  const int n = static_cast<int>(pictures.size());
  std::vector<Slot> plan(n);
  // Other counts than five: three get one row of tall areas across the board, four and six
  // two rows; the items spread along the bottom.
  const std::vector<AreaPlace> rows = LandscapeRows(n);
  const float spacing = n == 5 ? kItemsSpacing : std::min(kItemsSpacing, 1860.f / std::max(1, n));
  for (int k = 0; k < n; ++k) {
    Slot& s = plan[k];
    s.item = {(k - (n - 1) / 2.0f) * spacing, kItemsY};
    // Six along the bottom need narrower boxes than five.
    s.itemSize = {std::min(itemBox.x, spacing - 24), itemBox.y};
    Vec2 p = pictures[k];
    s.restScale = std::min(s.itemSize.x / std::max(1.f, p.x), s.itemSize.y / std::max(1.f, p.y));
    s.carriedScale = kStencilScale;
    if (n == 5) {
      s.areaCentre = kAreas[k].centre;
      s.areaSize = kAreas[k].size;
    } else {
      s.areaCentre = rows[k].centre;
      s.areaSize = rows[k].size;
    }
  }
  return plan;
}

std::vector<BoardLayout::Slot> BoardLayout::PortraitPlan(Rect world,
                                                         const std::vector<Vec2>& pictures) {
  const int n = static_cast<int>(pictures.size());
  std::vector<Slot> plan(n);
  if (n == 0) return plan;
  const float W = world.w, top = world.y + world.h;
  // Three across at most, so no picture need be narrower than a fifth of the window: two rows
  // from four pictures on.
  const int rows = n <= 3 ? 1 : 2;
  const int first = (n + rows - 1) / rows;
  auto inRow = [&](int row) { return row == 0 ? first : n - first; };
  struct Cell {
    int row, col;
  };
  auto cellOf = [&](int c) { return c < first ? Cell{0, c} : Cell{1, c - first}; };
  // A silhouette straight above its own picture would give the match away: each picture's
  // area takes a cell whose column shares no width with the picture's own, the cells turned on
  // by half a board where that does (rows of two over two or three over three turn a column
  // into itself, and three over two need other turns).
  auto apart = [&](int a, int b) {
    Cell ca = cellOf(a), cb = cellOf(b);
    const float wa = 1.f / static_cast<float>(inRow(ca.row)),
                wb = 1.f / static_cast<float>(inRow(cb.row));
    return static_cast<float>(ca.col + 1) * wa <= static_cast<float>(cb.col) * wb + 1e-4f ||
           static_cast<float>(cb.col + 1) * wb <= static_cast<float>(ca.col) * wa + 1e-4f;
  };
  const int shift = n > 1 ? (n + 1) / 2 : 0;
  // Which picture takes each area cell: a matching grown one picture at a time, each taking the
  // first free cell of its turn or moving an earlier picture on to another.
  std::vector<int> takenBy(n, -1);
  std::vector<bool> tried;
  std::function<bool(int)> take = [&](int k) {
    for (int j = 0; j < n; ++j) {
      const int c = (k + shift + j) % n;
      if (tried[c] || !apart(c, k)) continue;
      tried[c] = true;
      if (takenBy[c] < 0 || take(takenBy[c])) {
        takenBy[c] = k;
        return true;
      }
    }
    return false;
  };
  std::vector<int> areaOf(n, -1);
  for (int k = 0; k < n; ++k) {
    tried.assign(n, false);
    take(k);
  }
  for (int c = 0; c < n; ++c)
    if (takenBy[c] >= 0) areaOf[takenBy[c]] = c;
  // A single picture has no other column: it keeps its own.
  for (int k = 0, c = 0; k < n; ++k) {
    if (areaOf[k] >= 0) continue;
    while (takenBy[c] >= 0) ++c;
    takenBy[c] = k;
    areaOf[k] = c;
  }
  std::vector<Cell> areaCell(n), trayCell(n);
  for (int k = 0; k < n; ++k) {
    areaCell[k] = cellOf(areaOf[k]);
    trayCell[k] = cellOf(k);
  }
  auto cellWidth = [&](int row) { return W / std::max(1, inRow(row)); };

  // Each picture's scale: its longer side at the liked share of the width, but never narrower
  // than the least share, nor wider than its cells.
  std::vector<float> floor(n), liked(n), cap(n);
  for (int k = 0; k < n; ++k) {
    Vec2 p{std::max(1.f, pictures[k].x), std::max(1.f, pictures[k].y)};
    float room = std::min(cellWidth(areaCell[k].row), cellWidth(trayCell[k].row)) - kGap * 2;
    cap[k] = room / p.x;
    floor[k] = std::min(cap[k], kMinShare * W / p.x);
    liked[k] = std::min(cap[k], std::max(floor[k], kLikedShare * W / std::max(p.x, p.y)));
  }
  const float avail = world.h - kTopBand - kBottomMargin;
  // Rows as tall as their tallest picture (the tray's at least a finger's touch).
  auto rowHeights = [&](const std::vector<float>& scale, std::vector<float>& area,
                        std::vector<float>& tray) {
    area.assign(rows, 0);
    tray.assign(rows, kMinTouch);
    for (int k = 0; k < n; ++k) {
      float h = pictures[k].y * scale[k];
      area[areaCell[k].row] = std::max(area[areaCell[k].row], h);
      tray[trayCell[k].row] = std::max(tray[trayCell[k].row], h);
    }
    float need = kTrayGap + 2 * (rows - 1) * kGap;
    for (int r = 0; r < rows; ++r) need += area[r] + tray[r];
    return need;
  };
  std::vector<float> scale(n), area, tray;
  auto scaled = [&](float f) {
    for (int k = 0; k < n; ++k) scale[k] = std::max(floor[k], liked[k] * f);
    return rowHeights(scale, area, tray);
  };
  // The largest pictures that fit the height; in a window too short even for the least, all of
  // them shrink alike.
  if (scaled(1) > avail) {
    float lo = 0, hi = 1;
    for (int i = 0; i < 24; ++i) {
      float mid = (lo + hi) / 2;
      (scaled(mid) > avail ? hi : lo) = mid;
    }
    float need = scaled(lo);
    for (int i = 0; i < 8 && need > avail; ++i, need = rowHeights(scale, area, tray))
      for (float& s : scale) s *= avail / need;
  }
  float need = rowHeights(scale, area, tray);
  // Room left over goes mostly to the silhouettes, where it makes the layout more varied.
  float extra = std::max(0.f, avail - need);
  for (auto& h : area) h += extra * 0.75f / rows;
  for (auto& h : tray) h += extra * 0.25f / rows;

  std::vector<float> areaY(rows), trayY(rows);
  float y = top - kTopBand;
  for (int r = 0; r < rows; ++r) {
    areaY[r] = y - area[r] / 2;
    y -= area[r] + kGap;
  }
  y += kGap - kTrayGap;
  for (int r = 0; r < rows; ++r) {
    trayY[r] = y - tray[r] / 2;
    y -= tray[r] + kGap;
  }
  auto cellX = [&](Cell c) {
    return world.x + cellWidth(c.row) * (static_cast<float>(c.col) + 0.5f);
  };
  for (int k = 0; k < n; ++k) {
    Slot& s = plan[k];
    Cell a = areaCell[k], t = trayCell[k];
    s.restScale = s.carriedScale = scale[k];
    s.item = {cellX(t), trayY[t.row]};
    float room = cellWidth(t.row) - kGap;
    s.itemSize = {std::clamp(pictures[k].x * scale[k], std::min(kMinTouch, room), room),
                  std::max(pictures[k].y * scale[k], kMinTouch)};
    s.areaCentre = {cellX(a), areaY[a.row]};
    s.areaSize = {cellWidth(a.row) - kGap, area[a.row]};
  }
  return plan;
}

void BoardLayout::Start() {
  if (!game) return;
  for (const Ref<GameObject>& ref : game->itemsObjects) {
    GameObject* slot = ref.get();
    if (!slot || !slot->activeInHierarchy()) continue;
    auto* item = slot->GetComponent<ItemController>();
    GameObject* stencil = item ? item->stencilTransform.get() : nullptr;
    if (!stencil || !stencil->parent()) continue;
    pieces_.push_back({slot, stencil->parent(), stencil, stencil->size()});
  }
  for (GameObject* go : {homeButton, screenshotButton, nextButton, bannerPlace, helpHand,
                         balloonGenerator, removalArea})
    if (go) wide_.push_back({go, go->localPosition, go->localScale, go->size()});
  Apply();
}

void BoardLayout::Update() {
  Rect world = Camera::ScreenWorldRect();
  if (world.w == laidFor_.w && world.h == laidFor_.h) return;
  Apply();
  // The hint glides to where a silhouette was: it starts again from the new layout.
  if (auto* hand = HelpHandController::current.get()) {
    hand->DeactivateDragAndDropHelpHend();
    hand->StartDragAndDropHelpCountdown();
  }
}

void BoardLayout::Apply() {
  Rect world = Camera::ScreenWorldRect();
  laidFor_ = world;
  std::vector<Vec2> pictures;
  for (auto& p : pieces_) pictures.push_back(p.picture);
  const float offset = game ? game->offset : 10;
  Vec2 box = game ? Vec2{game->itemsWidth, game->itemsHeight} : kItemBox;
  std::vector<Slot> plan = Plan(world, pictures, box);
  for (size_t k = 0; k < pieces_.size(); ++k) {
    Piece& piece = pieces_[k];
    Slot& s = plan[k];
    GameObject* area = piece.area.get();
    GameObject* slot = piece.slot.get();
    if (!area || !slot) continue;
    // A stencil keeps its share of the free margin, so it stays inside its new area and a
    // fresh board's uniform draw stays uniform; a placed picture keeps its stencil's share.
    GameObject* stencil = piece.stencil.get();
    if (stencil && stencil->destroyed()) stencil = nullptr;
    auto margin = [&] {
      Vec2 a = area->size();
      return Vec2{offset + (a.x - piece.picture.x) * 0.5f, offset + (a.y - piece.picture.y) * 0.5f};
    };
    if (stencil) {
      Vec2 m = margin();
      piece.share = {std::fabs(m.x) > 1e-3f ? stencil->localPosition.x / m.x : 0,
                     std::fabs(m.y) > 1e-3f ? stencil->localPosition.y / m.y : 0};
      piece.share = {std::clamp(piece.share.x, -1.f, 1.f), std::clamp(piece.share.y, -1.f, 1.f)};
    }
    area->localPosition = {s.areaCentre.x, s.areaCentre.y, area->localPosition.z};
    area->localScale = {s.carriedScale, s.carriedScale, area->localScale.z};
    area->SetSize({s.areaSize.x / s.carriedScale, s.areaSize.y / s.carriedScale});
    const Vec2 m = margin();
    const Vec2 at{piece.share.x * m.x, piece.share.y * m.y};
    if (stencil) stencil->localPosition = {at.x, at.y, stencil->localPosition.z};

    auto* item = slot->GetComponent<ItemController>();
    if (!item) continue;
    const float rest = s.restScale;
    item->dragScale = s.carriedScale;
    slot->SetSize(s.itemSize);
    GameObject* image = item->itemImageObject;
    auto scaleImage = [image](float v) {
      if (image) image->localScale = {v, v, image->localScale.z};
    };
    const float z = slot->position().z;
    if (item->InFunMode()) {
      Vec3 c = area->position();
      slot->SetPosition({c.x + at.x * s.carriedScale, c.y + at.y * s.carriedScale, z});
      scaleImage(s.carriedScale);
    } else if (item->IsDraging()) {
      // Under the finger it stays; let go away from its silhouette, it goes to its new slot.
      item->_originalPosition = {s.item.x, s.item.y, z};
      item->_originalScale = {rest, rest};
      scaleImage(s.carriedScale);
    } else {
      slot->SetPosition({s.item.x, s.item.y, z});
      scaleImage(rest);
    }
  }
  float trayY = 0;
  for (auto& s : plan) trayY += s.item.y / static_cast<float>(plan.size());
  PlaceControls(world, world.h > world.w, plan.empty() ? world.y / 2 : trayY);
}

// A wide window of any shape (16:9, a 4:3 tablet, a 20:9 phone) shows more world around the
// canvas; what belongs to the window's edges follows them.
void BoardLayout::PlaceWideControls(float right, float top, float bottom) {
  // The camera in the window's very corner, where no background puts its sun.
  if (screenshotButton) screenshotButton->localPosition = {right - 75, top - 45, 0};
  // The next button's caption band (340 wide) keeps 50 units from the right edge.
  if (nextButton)
    nextButton->localPosition.x = std::min(nextButton->localPosition.x, right - 170 - 50);
  // Balloons start wholly under the window's bottom edge (their world y is twice the
  // generator's) and inside its sides, a balloon's width in from each.
  if (balloonGenerator) {
    balloonGenerator->localPosition = {0, (bottom - 190) / 2, 0};
    balloonGenerator->SetSize({std::min(1800.f, 2 * right - 320), 100});
  }
}

void BoardLayout::PlaceControls(Rect world, bool upright, float trayY) {
  for (const Pose& p : wide_) {
    p.go->localPosition = p.position;
    p.go->localScale = p.scale;
    p.go->SetSize(p.size);
  }
  const float left = world.x, right = world.x + world.w, top = world.y + world.h, bottom = world.y;
  if (!upright) {
    PlaceWideControls(right, top, bottom);
    return;
  }
  // Home and camera in the top corners, the banner between them; all big enough for a finger
  // on a phone (48 CSS px is some 135 units on a 390-pixel-wide page).
  if (homeButton) {
    homeButton->SetSize({170, 170});
    homeButton->localPosition = {left + 105, top - 105, 0};
  }
  if (screenshotButton) {
    screenshotButton->SetSize({150, 150});
    screenshotButton->localPosition = {right - 95, top - 95, 0};
  }
  if (bannerPlace) {
    bannerPlace->SetSize({world.w - 420, 100});
    bannerPlace->localPosition = {0, top - 70, 0};
  }
  // The next button in the middle of the tray, which is empty by then.
  if (nextButton) {
    nextButton->localPosition = {0, trayY + 60, 0};
    nextButton->SetSize({260, 260});
  }
  if (helpHand) helpHand->localScale = {1.3f, 1.3f, 1};
  // Balloons start at the generator's world y taken as their local y: twice as low as the
  // generator, just under the bottom edge; the removal region reaches as far past the edges
  // as it does on a wide board.
  float spawn = bottom - 180;
  if (balloonGenerator) {
    balloonGenerator->localPosition = {0, spawn / 2, 0};
    balloonGenerator->SetSize({world.w - 160, 100});
  }
  if (removalArea) {
    float high = top + 310, low = spawn - 830;
    removalArea->localPosition = {0, (high + low) / 2, 0};
    removalArea->SetSize({world.w + 700, high - low});
  }
}
