// IOverBanner: a window that can tell where it is on screen, so it can find out whether it
// reaches under a top banner (CheckOverBanner::Overlaps).
#pragma once
#include "platform/math.h"

class IOverBanner {
 public:
  virtual ~IOverBanner() = default;
  /// The window's on-screen rectangle, in world coordinates (y up).
  virtual engine::Rect GetSize() const = 0;
};
