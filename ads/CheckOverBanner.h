// CheckOverBanner: whether a window reaches under a top banner: its top edge lies above the
// banner's bottom edge (world coordinates, y up; touching edges do not overlap).
//
//   if (CheckOverBanner::Overlaps(window.GetSize(), bannerRect)) MoveDown(window);
#pragma once
#include "platform/math.h"

class CheckOverBanner {
 public:
  static bool Overlaps(const engine::Rect& windowSize, const engine::Rect& banner) {
    return windowSize.y + windowSize.h > banner.y;
  }
};
