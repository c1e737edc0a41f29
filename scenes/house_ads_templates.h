// The house ads' ready-made parts: the house interstitial template ("InterstitialBanner", the
// name the ad configuration gives) and the settings of a scene's house banner place.
#pragma once
#include "platform/scene.h"

engine::ObjectTemplate HouseInterstitialTemplate();
/// Puts the house banner on a scene's top banner place (the object tagged "banner").
void HouseBannerPlace(engine::GameObject& place);
/// The "Ad" badge of a house ad or a promoted game's tile, in the game's language, in the
/// top-left corner of `parent`'s rectangle; taps pass through it.
engine::GameObject& AdBadge(engine::GameObject& parent);
