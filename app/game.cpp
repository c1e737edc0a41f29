#include "app/game.h"

#include "app/Monkey.h"
#include "platform/jobs.h"
#include "platform/scene.h"
#include "play/Autoplay.h"
#include "scenes/scenes.h"

using namespace engine;

void RegisterGame(const Flags& flags) {
  SceneManager::Register(0, "Loader", BuildLoaderScene);
  SceneManager::Register(1, "Menu", BuildMenuScene);
  SceneManager::Register(2, "Game", BuildBoardScene);
  if (flags.autoplay)
    RuntimeHooks::AfterSceneLoad([] {
      auto& bot = GameObject::Create("Autoplay");
      GameObject::DontDestroyOnLoad(bot);
      bot.AddComponent<Autoplay>();
    });
  if (flags.monkey)
    RuntimeHooks::AfterSceneLoad([events = flags.monkeyEvents] {
      auto& monkey = GameObject::Create("Monkey");
      GameObject::DontDestroyOnLoad(monkey);
      monkey.AddComponent<Monkey>().events = events;
    });
}
