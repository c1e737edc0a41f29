// The ad networks the game can name. A member's text form is its name, letter for letter; the
// stored network order and the promotion server's priority list are made of these texts.
//
//   if (auto net = AdsFromString("UnityAds")) ...;   // Ads::UnityAds
//   ToString(Ads::Our) == "Our"
#pragma once
#include <optional>
#include <string_view>

namespace Velmora::Ads {

enum class Ads { UnityAds = 0, AdMob = 1, Our = 2, Appodeal = 3, Appgallery = 4 };

/// "UnityAds", "AdMob", "Our", "Appodeal" or "Appgallery".
std::string_view ToString(Ads ads);
/// The network whose text form is exactly `text` (case-sensitive), or nothing.
std::optional<Ads> AdsFromString(std::string_view text);

}  // namespace Velmora::Ads
