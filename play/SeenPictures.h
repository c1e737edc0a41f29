// What a child has seen of each pack: for every picture shown, how many boards of its pack ago
// it was last on a board, kept in the preference store ("SeenPictures" + the pack's name) so
// that a board shows first what the child has seen least recently. The record is a short text,
// the last board's pictures at 0:
//
//   Giraffe=0,Bat=0,Snake=0,Lizard=1,Elephant=1
//
// It is bounded (kMaxPictures entries, ages below kMaxAge, names of at most kMaxName bytes);
// a record that cannot be read as a whole counts as nothing seen, never as part of it.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

class SeenPictures {
 public:
  static constexpr const char* kKeyPrefix = "SeenPictures";
  /// Pictures remembered per pack: a pack of thousands keeps only its latest boards', the rest
  /// counting as never seen (as a child would have them).
  static constexpr size_t kMaxPictures = 256;
  static constexpr int kMaxAge = 1000;
  static constexpr size_t kMaxName = 200;

  /// Boards since each picture of `pack` was last shown, by picture name (the file name
  /// without its folder); a picture not in it has never been shown.
  static std::map<std::string, int> Ages(const std::string& pack);
  /// A board of `pack` shows `shown` (picture names): they are now the latest seen, everything
  /// else a board older.
  static void Record(const std::string& pack, const std::vector<std::string>& shown);

  /// Reads a stored record; empty when any part of it is damaged.
  static std::map<std::string, int> Parse(std::string_view text);
  /// Writes a record, youngest first, at most kMaxPictures entries.
  static std::string Format(const std::map<std::string, int>& ages);
  /// The name a picture's path is remembered by: its file name without its folder.
  static std::string NameOf(std::string_view path);
};
