/*
 * Scans a link vector front to back, so later duplicates of a key are neither read nor replaced.
 */
#include "promo/Urls.h"

namespace MoreGames {

std::optional<std::string> Urls::Get(keys key) const {
  for (auto& u : _urls)
    if (u.key == key) return u.AndrVal;
  return std::nullopt;
}

void Urls::Set(const URl& rec) {
  for (auto& u : _urls)
    if (u.key == rec.key) {
      u = rec;
      return;
    }
}

}  // namespace MoreGames
