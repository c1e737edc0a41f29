/*
 * Converts between a network and its text by scanning one table in either direction; a value
 * without a row gives an empty view, a text without one gives nullopt.
 */
#include "ads/Ads.h"

#include <array>
#include <utility>

namespace Velmora::Ads {

namespace {
constexpr std::array<std::pair<Ads, std::string_view>, 5> kNames{{
    {Ads::UnityAds, "UnityAds"},
    {Ads::AdMob, "AdMob"},
    {Ads::Our, "Our"},
    {Ads::Appodeal, "Appodeal"},
    {Ads::Appgallery, "Appgallery"},
}};
}  // namespace

std::string_view ToString(Ads ads) {
  for (auto& [a, name] : kNames)
    if (a == ads) return name;
  return {};
}

std::optional<Ads> AdsFromString(std::string_view text) {
  for (auto& [a, name] : kNames)
    if (name == text) return a;
  return std::nullopt;
}

}  // namespace Velmora::Ads
