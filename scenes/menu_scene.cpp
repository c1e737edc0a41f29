#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/scenes.h"

using namespace engine;

void BuildMenuScene() {
  auto& canvas = GameObject::Create("Canvas");
  canvas.SetSize({1920, 1080});
  auto& title = GameObject::Create("Title", &canvas);
  title.SetSize({1200, 200});
  auto& t = title.AddComponent<Text>();
  t.text = "Shadow Match";
  t.fontSize = 96;
}
