#include "shell/PlayedBoards.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>

#include "platform/prefs.h"
#include "shell/PlayTimeKeeper.h"

using namespace engine;

namespace {
// The whole text must be digits that fit an int: an empty text, -3, 3x and an overflow all fail.
// On failure out may already have changed (12x leaves 12), so check the result first.
bool WholeNumber(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() && s[0] != '-';
}

// A pack name in the record: its separators (and '%') written as %XX, so any name is kept.
std::string Escape(std::string_view pack) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : pack) {
    const auto u = static_cast<unsigned char>(c);
    if (std::string_view(":;,=%").find(c) != std::string_view::npos || u < 0x20) {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescape(std::string_view text) {
  auto hex = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];  // a lone '%' of an older record stands for itself
    }
  }
  return out;
}

// The calendar check refuses dates such as 20260230, which the range alone would let through.
bool ValidDay(int day) {
  std::chrono::year_month_day d{std::chrono::year(day / 10000),
                                std::chrono::month(static_cast<unsigned>(day / 100 % 100)),
                                std::chrono::day(static_cast<unsigned>(day % 100))};
  return day >= 19700101 && day <= 99991231 && d.ok();
}
}  // namespace

int PlayedBoards::Day::total() const {
  long sum = 0;
  for (auto& [pack, n] : boards) sum += n;
  return static_cast<int>(std::min<long>(sum, INT_MAX));
}

// Goes through a count of days, so month and year ends come out right: one day before 20270101 is
// 20261231. The day given must be a real date.
int PlayedBoards::DaysBefore(int day, int days) {
  using namespace std::chrono;
  year_month_day d{year(day / 10000), month(static_cast<unsigned>(day / 100 % 100)),
                   std::chrono::day(static_cast<unsigned>(day % 100))};
  year_month_day back{sys_days(d) - std::chrono::days(days)};
  return static_cast<int>(back.year()) * 10000 + static_cast<int>(unsigned(back.month())) * 100 +
         static_cast<int>(unsigned(back.day()));
}

std::vector<PlayedBoards::Day> PlayedBoards::Parse(std::string_view text) {
  std::vector<Day> days;
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view record = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    size_t colon = record.find(':');
    Day day;
    if (colon == std::string_view::npos || !WholeNumber(record.substr(0, colon), day.day) ||
        !ValidDay(day.day))
      continue;
    bool ok = true;
    for (std::string_view rest = record.substr(colon + 1); ok && !rest.empty();) {
      size_t comma = rest.find(',');
      std::string_view entry = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      size_t eq = entry.find('=');
      int n = 0;
      std::string pack = eq == std::string_view::npos ? "" : Unescape(entry.substr(0, eq));
      ok = !pack.empty() && WholeNumber(entry.substr(eq + 1), n);
      // A day holds a pack once, and no more packs than kMostPacks: a damaged record of a
      // hundred thousand entries is read in a moment, and the rest of it is left out.
      if (ok && (day.boards.size() < kMostPacks || day.boards.count(pack)))
        day.boards[std::move(pack)] = n;
    }
    bool seen =
        std::any_of(days.begin(), days.end(), [&](const Day& d) { return d.day == day.day; });
    if (ok && !seen && days.size() < 64) days.push_back(std::move(day));
  }
  std::sort(days.begin(), days.end(), [](const Day& a, const Day& b) { return a.day > b.day; });
  return days;
}

std::string PlayedBoards::Format(const std::vector<Day>& days) {
  std::string out;
  for (const Day& d : days) {
    if (!out.empty()) out += ';';
    out += std::to_string(d.day) + ':';
    bool first = true;
    for (auto& [pack, n] : d.boards) {
      if (pack.empty()) continue;
      if (!first) out += ',';
      out += Escape(pack) + '=' + std::to_string(n);
      first = false;
    }
  }
  return out;
}

void PlayedBoards::Record(const std::string& pack) {
  if (pack.empty()) return;
  const int today = PlayTimeKeeper::Today();
  auto days = Parse(PlayerPrefs::GetString(kKey));
  auto it = std::find_if(days.begin(), days.end(), [&](const Day& d) { return d.day == today; });
  if (it == days.end()) {
    days.push_back({today, {}});
    std::sort(days.begin(), days.end(), [](const Day& a, const Day& b) { return a.day > b.day; });
    it = std::find_if(days.begin(), days.end(), [&](const Day& d) { return d.day == today; });
  }
  if (it->boards.size() < kMostPacks || it->boards.count(pack)) {
    int& n = it->boards[pack];
    if (n < INT_MAX) ++n;
  }
  // Only the days the chart shows are kept: today and the days before it. A day after today
  // (a clock set back) is not shown, so it goes.
  const int oldest = DaysBefore(today, kDays - 1);
  std::erase_if(days, [&](const Day& d) { return d.day < oldest || d.day > today; });
  // One a board: a few seconds of boards lost to a power cut are not worth a sync each.
  PlayerPrefs::Unhurried([&] { PlayerPrefs::SetString(kKey, Format(days)); });
}

// Returns kDays entries whatever is stored; stored days later than today are not among them.
std::vector<PlayedBoards::Day> PlayedBoards::LastDays() {
  const int today = PlayTimeKeeper::Today();
  auto stored = Parse(PlayerPrefs::GetString(kKey));
  std::vector<Day> out;
  for (int back = kDays - 1; back >= 0; --back) {
    Day d{DaysBefore(today, back), {}};
    for (auto& s : stored)
      if (s.day == d.day) d.boards = s.boards;
    out.push_back(std::move(d));
  }
  return out;
}
