#include "shell/Loader.h"

#include "platform/assets.h"
#include "platform/time.h"

using namespace engine;

void Loader::Awake() {
  StartCoroutine(WaitAndOpenMenu());
  StartCoroutine(DecodeEffects());
}

Routine Loader::DecodeEffects() {
  // After the first frame, which the decoding threads (on a machine of two cores) and the sound
  // device would only delay. The effects once, before the menu (a few kilobytes each), so later
  // presses play at once; on a thread of their own, beside the menu's pictures, not on the
  // game's (forty milliseconds on a fast machine).
  co_await WaitForEndOfFrame();
  if (!prefetch.empty()) Assets::PrefetchInBackground(prefetch);
  Assets::PrefetchClipsInBackground(Assets::List("Sounds"));
}

Routine Loader::WaitAndOpenMenu() {
  co_await WaitForSeconds(0.1);
  // The menu's pictures have been decoding on several cores since the loader was built: let
  // them finish, or the menu would decode the ones still missing again, one by one, in its
  // first frame (a page, which decodes them between frames, would hold the browser that long).
  // (Not for ever: a finger held on the screen stops that decoding, and the menu decodes the
  // rest itself.)
  const double until = Time::realtimeSinceStartup() + 2;
  if (Assets::PrefetchDecodesBetweenFrames())
    co_await WaitUntil([until] {
      return !Assets::PrefetchDecodesBetweenFrames() || Time::realtimeSinceStartup() > until;
    });
  Assets::WaitForPrefetch();
  SceneManager::LoadScene(1);
}
