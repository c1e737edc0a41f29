// Placeholder until the SDL2 window lands: headless only, no pixels.
#include "platform/sdl_frontend.h"

namespace engine {
std::unique_ptr<Frontend> MakeSdlFrontend(const FrontendOptions&) {
  return nullptr;
}
}  // namespace engine
