#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/scenes.h"

using namespace engine;

void BuildBoardScene() {
  auto& canvas = GameObject::Create("Canvas");
  canvas.SetSize({1920, 1080});
}
