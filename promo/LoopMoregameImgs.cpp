/*
 * Shows a list of linked pictures in turn. Start binds the button, and starts Cycle only if
 * CanCycle accepts the list. Cycle changes the picture and _url together, so OpenLink opens the
 * link that belongs to the picture on screen.
 */
#include "promo/LoopMoregameImgs.h"

#include "platform/device.h"
#include "platform/log.h"

using namespace engine;

namespace MoreGames {

void LoopMoregameImgs::Start() {
  if (_btn) _btn->onClick.Add([this] { OpenLink(); });
  if (!CanCycle(_images)) {
    Debug::LogError("LoopMoregameImgs on " + gameObject().name +
                    ": no entry with a link to cycle; the cycle does not start");
    return;
  }
  StartCoroutine(Cycle());
}

void LoopMoregameImgs::OpenLink() {
  if (!_url.empty()) Device::OpenURL(_url);
}

Routine LoopMoregameImgs::Cycle() {
  const double wait = interval;
  for (;;) {
    // Entries without urlAndr are passed over with no wait in between. On a list without such a
    // link this loop would never end, which is why Start tests the list first.
    for (;;) {
      const MoreGamesLoop::img& entry = _images[currIndex];
      _url = entry.URl();
      if (_img) _img->picture = entry._sprite;
      currIndex = (currIndex + 1) % static_cast<int>(_images.size());
      if (!entry.urlAndr.empty()) break;
    }
    co_await WaitForSeconds(wait);
  }
}

}  // namespace MoreGames
