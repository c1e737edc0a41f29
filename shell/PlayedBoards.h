// What was played: the boards finished per pack, by local day, for the last days, kept in the
// preference store ("PlayedBoards") and never sent anywhere. The record is a short text,
// newest day first:
//
//   20261225:Animals=3,Sea=1;20261224:Farm=2
//
// A pack's name stands with its separators and '%' as %XX ("Sea%3ADeep" for "Sea:Deep"), so
// any name is recorded. At most kMostPacks packs a day are kept, and only the days the chart
// shows.
//
// A record that cannot be read is left out, never trusted: the rest still counts.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

class PlayedBoards {
 public:
  static constexpr const char* kKey = "PlayedBoards";
  /// Today and the seven days before it.
  static constexpr int kDays = 8;
  static constexpr size_t kMostPacks = 64;

  struct Day {
    int day = 0;                        // the local date as YYYYMMDD
    std::map<std::string, int> boards;  // boards finished, by pack
    int total() const;
  };

  /// One more board of `pack` finished today.
  static void Record(const std::string& pack);
  /// Today and the seven days before it, oldest first; days without a board count nothing.
  static std::vector<Day> LastDays();

  /// Reads a stored record: the well-formed days, newest first, each day once.
  static std::vector<Day> Parse(std::string_view text);
  static std::string Format(const std::vector<Day>& days);
  /// The local date `days` days before `day` (YYYYMMDD), or after it for a negative count.
  static int DaysBefore(int day, int days);
};
