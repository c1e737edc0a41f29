// Whether the feed asked to hide the more-games button: kept across runs as the presence of
// the preference "disableMoreGameState" (its value is not looked at), read once per run.
#pragma once
#include <optional>

namespace MoreGames {

class MoreGameShowState {
 public:
  static constexpr const char* SHOW_MORE_GAME = "disableMoreGameState";
  static bool NeedDisable();
  /// Remembers the choice: true stores 1 under the key, false removes the key.
  static void SetState(bool disable);
  /// Forgets what was read (a new engine starts as a new run would).
  static void Reset() { _needDisable.reset(); }

 private:
  static inline std::optional<bool> _needDisable;
};

}  // namespace MoreGames
