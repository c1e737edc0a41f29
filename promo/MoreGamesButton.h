// The menu's more-games button: shows the feed's more-games picture and opens its link in the
// browser (then logs "clickMoreGame"); its cell hides while there is no picture or the feed
// asked to hide it. It settles once the cache pass has found a promotion, or the feed has
// been applied. Beside a banner it keeps to one ad placement per screen: the promoted game
// shows only while no banner is up, and a tap opens the plain link meanwhile.
#pragma once
#include <string>

#include "platform/assets.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace MoreGames {

class MoreGamesButton : public engine::Component {
 public:
  engine::Button* _button = nullptr;
  engine::GameObject* _moregameCell = nullptr;  // shown or hidden as a whole
  engine::Image* _ico = nullptr;                // shows the promotion picture
  std::string defaltAndroid;                    // the fallback link of this store build
  std::string defaultIOS;
  /// Shares its screen with the top banner: the promotion waits while a banner is up.
  bool besideBanner = false;

  const std::string& DefaultUrl() const { return defaltAndroid; }
  void onClick();
  /// The link a click opens now.
  const std::string& url() const { return _url; }

  void Start() override;
  void Update() override;

 protected:
  /// The first-frame behaviour; MoreGamesLoop runs it first in its own.
  void StartButton();
  /// The promotion is on screen (and a tap opens its link).
  bool PromotionShown() const { return _promoted; }
  std::string _url;
  std::string _plainUrl;         // what a tap opens while no promotion shows
  engine::PictureRef _override;  // the promotion picture put on `_ico`, once there is one

 private:
  void Apply(const engine::PictureRef& picture, const std::string& link);
  /// Shows or hides the promotion as the banner allows.
  void Place(bool force = false);
  bool _available = false;  // a promotion was applied and may show
  bool _promoted = false;
  std::string _promotionUrl;
  engine::Routine WaitForPromotion();
};

}  // namespace MoreGames
