#include "app/game.h"

#include "platform/scene.h"
#include "scenes/scenes.h"

using namespace engine;

void RegisterGame(const Flags&) {
  SceneManager::Register(0, "Loader", BuildLoaderScene);
  SceneManager::Register(1, "Menu", BuildMenuScene);
  SceneManager::Register(2, "Game", BuildBoardScene);
}
