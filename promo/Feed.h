// The promotion feed's answer, read off the game thread: the property list parsed, its Base64
// pictures decoded, and where reading had to stop. MoreGamesController applies it step by step.
//
//   Feed feed = Feed::Parse(body);     // on a worker thread
//   if (feed.endsAt > Feed::Step::Frequency && feed.frequency) UsePacing(*feed.frequency);
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"

namespace MoreGames {

struct Feed {
  /// The steps of applying a feed, in order; `endsAt` is the first that must not run.
  enum class Step {
    Parse,
    Frequency,
    Image,
    ImageSmall,
    ImageInterstitial,
    ExtraData,
    AdsPriority,
    End
  };

  struct Promotion {
    bool present = false;             // the feed carried the picture key
    std::vector<std::uint8_t> bytes;  // Base64-decoded, as received
    engine::PictureRef picture;       // none when the bytes are no picture
    std::optional<std::string> link;  // the link key, when present
  };

  std::optional<std::int64_t> frequency;  // "ImageInterstitialFrequency"
  Promotion image, imageSmall, imageInterstitial;
  bool hasExtraData = false;
  std::optional<std::string> disableMoreGame;  // "DisableMoreGame" inside "ExtraData"
  std::optional<std::vector<std::string>> adsPriority;
  Step endsAt = Step::End;
  std::string failure;  // why reading stopped, when it did

  /// Reads a feed body (neither empty nor "no").
  static Feed Parse(std::string_view body);
  /// The pacing value in seconds: 59 or less counts as minutes, 60 or more as seconds; computed
  /// without overflow and kept within ±2^31 − 1 s.
  static float PacingSeconds(std::int64_t value);
};

}  // namespace MoreGames
