// The child's age, as a grown-up sets it in the grown-ups' corner ("ChildAge", 2 to 5 years),
// and the number of pictures a board shows for it: more pictures for an older child.
#pragma once

class ChildAge {
 public:
  static constexpr const char* kKey = "ChildAge";
  static constexpr int kYoungest = 2, kOldest = 5;
  /// Pictures on a board when no age is chosen.
  static constexpr int kDefaultPictures = 5;
  /// The most pictures any age gets: every pack must hold at least this many.
  static constexpr int kMostPictures = kOldest + 1;

  /// The stored age, or 0 when none is chosen (a stored value outside 2–5 counts as none).
  static int Get();
  /// Stores an age of 2 to 5; 0 takes the choice back.
  static void Set(int age);
  /// 3, 4, 5 or 6 pictures for 2, 3, 4 or 5 years; 5 without an age.
  static int PicturesPerBoard();
  static int PicturesFor(int age);
};
