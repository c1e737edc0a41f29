#include "promo/MoreGamesLoop.h"

#include "platform/log.h"

using namespace engine;

namespace MoreGames {

bool CanCycle(const std::vector<MoreGamesLoop::img>& entries) {
  for (auto& e : entries)
    if (!e.urlAndr.empty()) return true;
  return false;
}

void MoreGamesLoop::Awake() {
  _img = GetComponent<Image>();
  if (!CanCycle(_images)) {
    Debug::LogError("MoreGamesLoop on " + gameObject().name +
                    ": no entry with a link to cycle; the cycle does not start");
    return;
  }
  StartCoroutine(Cycle());
}

void MoreGamesLoop::Start() {
  StartButton();
  if (!_images.empty()) {
    int shown =
        (currIndex + static_cast<int>(_images.size()) - 1) % static_cast<int>(_images.size());
    if (!_images[shown].urlAndr.empty() && !(besideBanner && PromotionShown()))
      _url = _images[shown].urlAndr;
  }
}

Routine MoreGamesLoop::Cycle() {
  const double wait = interval;
  for (;;) {
    // Entries without a link are shown and passed over within the same step.
    for (;;) {
      const img& entry = _images[currIndex];
      // Once the feed's promotion is on the button, a tap opens its link, not that of the
      // entry cycling underneath (which it opens again while a banner hides the promotion).
      if (!entry.URl().empty()) _plainUrl = entry.URl();
      if (!_override || !PromotionShown()) _url = entry.URl();
      // The feed's picture stays on top when the icon is this very image.
      if (_img && !(_override && _ico == _img)) _img->picture = entry._sprite;
      currIndex = (currIndex + 1) % static_cast<int>(_images.size());
      if (!entry.urlAndr.empty()) break;
    }
    co_await WaitForSeconds(wait);
  }
}

}  // namespace MoreGames
