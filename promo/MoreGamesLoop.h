// A more-games button that also cycles through pictures and links set on its object, one entry
// every `interval` seconds of game time. When its icon is the cycle's own image, the feed's
// picture, once there, is what shows while the cycle goes on underneath.
//
//   auto& loop = go.AddComponent<MoreGamesLoop>();      // on the object with the Image
//   loop._images = {{picture, "https://example.org/zoo"}, {other, "https://example.org/farm"}};
#pragma once
#include <string>
#include <vector>

#include "platform/assets.h"
#include "promo/MoreGamesButton.h"

namespace MoreGames {

class MoreGamesLoop : public MoreGamesButton {
 public:
  struct img {
    engine::PictureRef _sprite;
    std::string urlAndr;
    std::string urlHUAWEI;
    std::string urlIOS;
    const std::string& URl() const { return urlAndr; }
  };

  float interval = 3;
  std::vector<img> _images;
  int currIndex = 0;

  void Awake() override;
  void Start() override;

 private:
  engine::Routine Cycle();
  engine::Image* _img = nullptr;
};

/// Whether a cycle can run: at least one entry, and one with a link (else it would spin).
bool CanCycle(const std::vector<MoreGamesLoop::img>& entries);

}  // namespace MoreGames
