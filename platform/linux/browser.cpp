// The desktop has no page: platform/web/browser.cpp is the browser build's.
#include "platform/browser.h"

namespace engine {

bool Browser::present() {
  return false;
}

void Browser::RunFrames(std::function<double()> frame) {
  while (frame() >= 0) {
  }
}

void Browser::Later(std::function<void()> step) {
  step();
}

void Browser::Wake() {}

}  // namespace engine
