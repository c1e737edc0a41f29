/*
 * On start, clears a shader name the current renderer does not support; without an image or
 * material it does nothing.
 */
#include "shell/CheckValidShader.h"

#include "platform/engine.h"
#include "platform/ui.h"

using namespace engine;

void CheckValidShader::Start() {
  auto* image = GetComponent<Image>();
  if (!image || !image->material) return;
  if (!Engine::current().renderer().SupportsShader(image->material->shader))
    image->material->shader.clear();
}
