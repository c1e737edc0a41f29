/*
 * Holds one flag in memory and mirrors each change to a preference.
 */
#include "promo/MoreGameShowState.h"

#include "platform/prefs.h"

using namespace engine;

namespace MoreGames {

bool MoreGameShowState::NeedDisable() {
  // An empty optional means not read yet, so false is remembered too.
  if (!_needDisable) _needDisable = PlayerPrefs::HasKey(SHOW_MORE_GAME);
  return *_needDisable;
}

void MoreGameShowState::SetState(bool disable) {
  _needDisable = disable;
  if (disable)
    PlayerPrefs::SetInt(SHOW_MORE_GAME, 1);
  else if (PlayerPrefs::HasKey(SHOW_MORE_GAME))
    PlayerPrefs::DeleteKey(SHOW_MORE_GAME);
}

}  // namespace MoreGames
