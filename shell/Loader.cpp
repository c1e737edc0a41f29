#include "shell/Loader.h"

using namespace engine;

void Loader::Awake() {
  StartCoroutine(WaitAndOpenMenu());
}

Routine Loader::WaitAndOpenMenu() {
  co_await WaitForSeconds(0.1);
  SceneManager::LoadScene(1);
}
