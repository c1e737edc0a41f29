// One house interstitial on screen, made from its template each time one shows: the feed's
// picture (or the template's picture for the device language) over the whole screen, game time
// stopped and sound effects silent while it is up, a close button after `waitShowCloseBtn`
// real seconds (at once after a tap on the picture, which opens the link).
//
//   auto& go = GameObject::Instantiate(Templates::Find("InterstitialBanner"));
//   go.GetComponent<InterstitialBannerController>()->ini(picture, "https://example.org/zoo");
#pragma once
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/callback.h"
#include "platform/per_run.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"

class InterstitialBannerController : public engine::Component {
 public:
  struct imageLocalize {
    std::vector<std::string> _language;  // device languages ("Russian", "Ukrainian", …)
    engine::PictureRef img;
  };

  engine::PictureRef texture;
  std::string url;
  int waitShowCloseBtn = 3;
  bool soundsOn = false;
  engine::GameObject* closeBtn = nullptr;
  /// The "Ad" badge, put in the picture's top-left corner once the picture is fitted.
  engine::GameObject* adBadge = nullptr;
  engine::Image* image = nullptr;  // its rectangle is the picture's designed size
  std::vector<imageLocalize> _imagesLocalize;
  engine::PictureRef defaultImg;
  std::string defaultUrlAndroid;
  std::string defaultUrlAndroidHMS;
  std::string defaultUrlIOS;

  /// A house interstitial is on screen / has gone.
  static engine::PerRun<engine::Multicast<>> OnOpen;
  static engine::PerRun<engine::Multicast<>> OnClose;

  /// Starts with the template's picture for the device language and its link.
  void ini();
  /// Starts with this picture and link; does nothing without a picture.
  void ini(const engine::PictureRef& texture, const std::string& url);
  /// Whether ini found a picture and the interstitial is playing.
  bool playing() const { return _playing; }
  void click();
  void Destroy();

  void Start() override;
  void OnDestroy() override;

 private:
  void PlayInterstitial();
  engine::Routine ShowCloseButtonLater();
  bool _playing = false;
  bool _frozeTime = false;
};
