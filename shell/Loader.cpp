#include "shell/Loader.h"

#include "platform/assets.h"

using namespace engine;

void Loader::Awake() {
  StartCoroutine(WaitAndOpenMenu());
}

Routine Loader::WaitAndOpenMenu() {
  co_await WaitForSeconds(0.1);
  // The menu's pictures have been decoding on several cores since the loader was built: let
  // them finish, or the menu would decode the ones still missing again, one by one.
  Assets::WaitForPrefetch();
  SceneManager::LoadScene(1);
}
