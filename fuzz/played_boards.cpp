// The boards finished per pack and day, kept in the preference "PlayedBoards", and the play
// time of the other days, "PlayOtherDays" (the same bytes read as both).
#include "fuzz/fuzz.h"
#include "shell/PlayTimeKeeper.h"
#include "shell/PlayedBoards.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string text = Text(data, size);
  // What reads is written back so that it reads the same again, day for day.
  auto days = PlayedBoards::Parse(text);
  auto again = PlayedBoards::Parse(PlayedBoards::Format(days));
  if (again.size() != days.size()) __builtin_trap();
  for (size_t i = 0; i < days.size(); ++i)
    if (again[i].day != days[i].day || again[i].boards != days[i].boards) __builtin_trap();
  for (auto& d : days) {
    (void)PlayedBoards::DaysBefore(d.day, PlayedBoards::kDays - 1);
    if (d.boards.size() > PlayedBoards::kMostPacks) __builtin_trap();
  }
  auto counts = PlayTimeKeeper::ParseDays(text);
  if (counts.size() > size_t{2} * PlayTimeKeeper::kKeptDays + 1) __builtin_trap();
  auto back = PlayTimeKeeper::ParseDays(PlayTimeKeeper::FormatDays(counts));
  if (back.size() != counts.size()) __builtin_trap();
  for (auto& [day, c] : counts)
    if (back[day].seconds != c.seconds || back[day].grants != c.grants) __builtin_trap();
  return 0;
}
