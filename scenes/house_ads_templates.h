// The house ads' ready-made parts: the house interstitial template ("InterstitialBanner", the
// name the ad configuration gives) and the settings of a scene's house banner place.
#pragma once
#include "platform/scene.h"

engine::ObjectTemplate HouseInterstitialTemplate();
/// Puts the house banner on a scene's top banner place (the object tagged "banner").
void HouseBannerPlace(engine::GameObject& place);
