#include "shell/Loader.h"

#include "platform/assets.h"

using namespace engine;

void Loader::Awake() {
  StartCoroutine(WaitAndOpenMenu());
  StartCoroutine(DecodeEffects());
}

Routine Loader::DecodeEffects() {
  // Once, before the menu (a few kilobytes each), so later presses play at once; after the
  // first frame, which they (and the sound device they open) would only delay.
  co_await WaitForEndOfFrame();
  for (auto& clip : Assets::List("Sounds")) Assets::LoadClip(clip);
}

Routine Loader::WaitAndOpenMenu() {
  co_await WaitForSeconds(0.1);
  // The menu's pictures have been decoding on several cores since the loader was built: let
  // them finish, or the menu would decode the ones still missing again, one by one.
  Assets::WaitForPrefetch();
  SceneManager::LoadScene(1);
}
