// One house interstitial on screen, made from its template each time one shows: the feed's
// picture (or the template's picture for the device language) as large as the window allows,
// laid out again whenever the window changes shape, game time stopped and sound effects silent
// while it is up, a close button after `waitShowCloseBtn` real seconds (at once after a press
// of the labelled button that opens the link). Nothing on it takes a tap in its first moment,
// and Escape (a phone's back key) closes it once its close button shows.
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
  /// The labelled button that opens the link, at the bottom of the picture.
  engine::GameObject* openBtn = nullptr;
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

  /// Seconds of real time from its first frame in which nothing on it takes a tap: a finger
  /// already on its way to the board lands on the ad.
  static constexpr double kNoTapSeconds = 0.8;
  /// The smallest side of its buttons in reference units: 48 CSS pixels on a phone of 360.
  static constexpr float kSmallestControl = 160;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PlayInterstitial();
  /// Fits the picture into the window and puts the badge and the buttons on it.
  void Fit();
  engine::Routine TakeTapsLater();
  void SetTappable(bool tappable);
  engine::Routine ShowCloseButtonLater();
  bool _playing = false;
  bool _frozeTime = false;
  bool _tappable = false;  // its first moment is over
  engine::Rect _fittedTo;  // the window the layout was made for
  engine::Vec2 _designed, _closeDesigned, _openDesigned;
};
