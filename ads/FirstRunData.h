// FirstRunData: when the game first ran on this device, kept in the preference "firstRunData"
// as UTC text "dd-MM-yyyy HH:mm" (05-03-2024 17:42). The first read of a run fixes the instant:
// the stored minute, or now when nothing (or nothing readable) is stored, which is then stored.
//
//   auto sinceFirstRun = DateTime::UtcNow() - FirstRunData::RunData();
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/datetime.h"

class FirstRunData {
 public:
  static constexpr const char* firstRunData = "firstRunData";

  /// This run created the key, or there is none yet.
  static bool IsFirstSession();
  /// The first-run instant.
  static engine::DateTime::TimePoint RunData();

  /// The stored text form of an instant (UTC, to the minute).
  static std::string Format(engine::DateTime::TimePoint t);
  /// Parses exactly "dd-MM-yyyy HH:mm" as a UTC instant; nothing for any other text.
  static std::optional<engine::DateTime::TimePoint> Parse(std::string_view text);
};
