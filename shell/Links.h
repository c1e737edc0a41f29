// The game's own outward addresses, the asset "Configs/Links": the privacy page, the promotion
// server and the maker's page of games. Read once a run, at the first use; a missing file or a
// value that is not a string reads as "".
//
//   const std::string& page = Links::Read().MoreGamesUrl;
#pragma once
#include <string>
#include <string_view>

struct Links {
  static constexpr const char* Path = "Configs/Links";

  std::string PrivacyPolicyUrl;
  std::string PromotionServerUrl;
  std::string MoreGamesUrl;

  /// This run's record (read from the assets the first time).
  static const Links& Read();
  /// The record a file's text holds.
  static Links Parse(std::string_view text);
};
