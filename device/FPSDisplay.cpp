#include "device/FPSDisplay.h"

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
  int w = Screen::width(), h = Screen::height();
  int s = h * 4 / 100;
  GUI::Label({0, 0, static_cast<float>(w), static_cast<float>(s)}, Caption(deltaTime), s,
             {0, 0, 0.5f, 1});
}
