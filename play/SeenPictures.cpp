/*
 * Turns a pack's viewing history into one text in PlayerPrefs and back. Record reads the old ages
 * through Ages and Parse, makes them a board older, sets the shown pictures to 0 and stores what
 * Format writes. Parse accepts a record whole or not at all, and Format leaves out entries that
 * Parse would refuse, so a written record can be read again. The two share their limits and the
 * escape, which have to change together.
 */
#include "play/SeenPictures.h"

#include <algorithm>
#include <charconv>

#include "platform/prefs.h"

using namespace engine;

namespace {
// Names stand in the record with their separators (and the escape itself) written as %XX.
std::string Escape(std::string_view name) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned: where char is signed, bytes from 0x80 up would be negative, count as below
  // 0x20 and index outside hex. A comma, 0x2C, becomes %2C.
  for (unsigned char c : name) {
    if (c == ',' || c == '=' || c == '%' || c < 0x20 || c == 0x7F) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    // Both digits must be there before from_chars may look at them, so a cut-off %4 fails here.
    // The next check fails %4G, where reading stops after one digit.
    if (i + 3 > text.size()) return false;
    auto [p, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (ec != std::errc() || p != text.data() + i + 3) return false;
    out += static_cast<char>(value);
    i += 2;
  }
  return true;
}

std::string Key(const std::string& pack) {
  return SeenPictures::kKeyPrefix + pack;
}
}  // namespace

// The extension stays: animals/Bat.png gives Bat.png. A path without a slash is returned as it is.
std::string SeenPictures::NameOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Takes entries off the front until the text is used up; an empty text is a valid, empty record.
// In the size check, 3 * kMaxName allows for a name with every byte escaped, and the 8 covers the
// equals sign, three age digits and the comma.
std::map<std::string, int> SeenPictures::Parse(std::string_view text) {
  std::map<std::string, int> ages;
  // The longest record Format writes, with room to spare: anything longer is no record of ours.
  if (text.size() > kMaxPictures * (3 * kMaxName + 8)) return {};
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view entry = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos || eq == 0) return {};
    std::string name;
    if (!Unescape(entry.substr(0, eq), name) || name.size() > kMaxName) return {};
    std::string_view digits = entry.substr(eq + 1);
    int age = -1;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), age);
    // from_chars accepts a minus sign, so it is refused by hand, which also catches -0. The
    // pointer test refuses trailing characters, as in 12x.
    if (digits.empty() || digits[0] == '-' || ec != std::errc() ||
        p != digits.data() + digits.size() || age >= kMaxAge)
      return {};
    // A name that occurs twice spoils the whole record, and so does one entry more than
    // kMaxPictures.
    if (!ages.emplace(std::move(name), age).second || ages.size() > kMaxPictures) return {};
    if (comma != std::string_view::npos && text.empty()) return {};  // a trailing comma
  }
  return ages;
}

std::string SeenPictures::Format(const std::map<std::string, int>& ages) {
  // Points at the map's own names instead of copying them. They arrive in name order and the
  // stable sort keeps that order within an age, so the cut at the cap is the same for the same
  // map.
  std::vector<std::pair<int, const std::string*>> kept;
  for (auto& [name, age] : ages)
    if (!name.empty() && name.size() <= kMaxName && age >= 0 && age < kMaxAge)
      kept.push_back({age, &name});
  // The youngest are the ones worth keeping: beyond the cap the oldest count as never seen.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (kept.size() > kMaxPictures) kept.resize(kMaxPictures);
  std::string out;
  for (auto& [age, name] : kept) {
    if (!out.empty()) out += ',';
    out += Escape(*name) + '=' + std::to_string(age);
  }
  return out;
}

std::map<std::string, int> SeenPictures::Ages(const std::string& pack) {
  return Parse(PlayerPrefs::GetString(Key(pack)));
}

void SeenPictures::Record(const std::string& pack, const std::vector<std::string>& shown) {
  std::map<std::string, int> ages;
  // A picture at age 999 would reach kMaxAge and is dropped, which makes it count as never seen
  // again.
  for (auto& [name, age] : Ages(pack))
    if (age + 1 < kMaxAge) ages[name] = age + 1;
  // Set after the ageing, so a picture shown on two boards running ends at 0 and not at 1.
  for (const std::string& name : shown) ages[name] = 0;
  // One a board, like the played record: not worth a sync each.
  PlayerPrefs::Unhurried([&] { PlayerPrefs::SetString(Key(pack), Format(ages)); });
}
