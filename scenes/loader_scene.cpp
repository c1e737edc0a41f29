#include "platform/scene.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "shell/Loader.h"

using namespace engine;

void BuildLoaderScene() {
  auto& canvas = GameObject::Create("Canvas");
  canvas.SetSize({1920, 1080});

  auto& background = GameObject::Create("Background", &canvas);
  background.SetSize({1920, 1080});
  background.AddComponent<Image>().color = {0.55f, 0.78f, 0.95f, 1};

  auto& loader = GameObject::Create("Loader");
  loader.AddComponent<Loader>();
}
