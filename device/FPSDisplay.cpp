#include "device/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/gui.h"
#include "platform/input.h"
#include "platform/time.h"

using namespace engine;

void FPSDisplay::Update() {
  deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string FPSDisplay::Caption(float dt) {
  // The first frames start the average from 0: no rate until there is a frame time.
  double fps = dt > 0 ? 1.0 / dt : 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", dt * 1000.0, std::round(fps));
  return buf;
}

void FPSDisplay::OnGUI() {
  // The console's object spans the layout's 1920 × 1080, wherever it sits in the window; the
  // Home button takes its top 135 units. A portrait window is narrower than the layout: the
  // line starts at the window's edge instead.
  const Rect area = Camera::WorldToScreenRect(gameObject().worldRect());
  const int s = static_cast<int>(area.h * 4 / 100);
  const float x = std::max(area.x, 0.f);
  GUI::Label({x, area.y + area.h * 150 / 1080, static_cast<float>(Screen::width()) - x,
              static_cast<float>(s)},
             Caption(deltaTime), s, {0, 0, 0.5f, 1});
}
