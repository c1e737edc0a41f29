// What the simulated networks put on screen: full-screen test creatives (an interstitial card,
// a rewarded video with its countdown) and banner strips with the test-ad look. They are
// persistent objects drawn after every scene, so they sit above the game; a full-screen one
// swallows every touch, freezes game time and pauses the sound until its close control is
// pressed.
//
//   sim::FullScreenAd ad{"AdMob", sim::FullScreenAd::Interstitial};
//   ad.onClosed = [] { ... };          // game thread, after time and sound are back
//   if (!sim::ShowFullScreen(std::move(ad))) ...;   // another one is up
//
// Sizes are density-independent pixels; the reference canvas counts as a phone of two
// pixels per dp, so a 320 × 50 banner is 640 × 100 reference pixels.
#pragma once
#include <functional>
#include <string>

#include "platform/handle.h"
#include "platform/scene.h"

namespace sim {

struct FullScreenAd {
  enum Kind { Interstitial, Rewarded };
  std::string network;  // shown on the creative ("AdMob", "Unity Ads")
  Kind kind = Interstitial;
  std::function<void()> onReward;  // rewarded: the countdown has run out
  std::function<void()> onClosed;  // the close control was pressed
};

/// Seconds a rewarded video plays before its reward and its close control.
constexpr float kRewardSeconds = 5;
/// Reference pixels per density-independent pixel.
constexpr float kPixelsPerDp = 2;

/// Puts the creative up (game thread); false if a full-screen one is up already.
bool ShowFullScreen(FullScreenAd ad);

/// A banner strip of `width` × `height` dp at the window's top or bottom edge, centred; made
/// hidden. It keeps to that edge when the window changes shape.
engine::GameObject& MakeBannerStrip(const std::string& network, int width, int height, bool top);
/// Moves a strip to the other edge.
void MoveBannerStrip(engine::GameObject& strip, bool top);

}  // namespace sim
