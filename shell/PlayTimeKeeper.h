// The daily play time a grown-up sets in the grown-ups' corner ("PlayLimitMinutes", 0 = no
// limit). Time counts while a board or the menu is on screen, uncovered by a full-screen ad,
// and the window is visible; the count starts again at local midnight and is kept in the
// preference store at least every ten counted seconds, so a restart or a crash loses at most
// those. The calendar day only
// moves forward: a clock set back keeps the day's count (and a clock set a year back waits
// for the day it was set back from).
//
// When the time is up, the board in play is finished and the menu's goodbye screen stays
// until a grown-up answers the sum, which gives the chosen time once more, whole, counted
// from that moment (what the last board ran over is not taken from it).
#pragma once
#include "platform/handle.h"
#include "platform/scene.h"

class PlayTimeKeeper : public engine::Component {
 public:
  static engine::Ref<PlayTimeKeeper> current;

  static constexpr const char* kLimitKey = "PlayLimitMinutes";
  static constexpr const char* kDayKey = "PlayDay";
  static constexpr const char* kSecondsKey = "PlaySecondsToday";
  static constexpr const char* kGrantsKey = "PlayMoreTimeToday";
  /// Today's count when more time was last given: the limit is measured from there.
  static constexpr const char* kMoreTimeFromKey = "PlayMoreTimeFrom";
  /// The choices the grown-ups' corner offers, in minutes a day (0: no limit).
  static constexpr int kChoices[] = {0, 10, 15, 20, 30};
  static constexpr int kLongestLimit = 24 * 60;
  /// Counted seconds between two writes of the count.
  static constexpr double kSaveEvery = 10;

  /// Set while something covers play (the goodbye screen): the time does not count then.
  bool paused = false;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// The stored limit in minutes a day (0: none; a stored value out of range counts as none).
  static int LimitMinutes();
  static void SetLimitMinutes(int minutes);
  /// Seconds played today, as counted so far.
  static double SecondsToday();
  /// A limit is set and today's time (with what the grown-ups gave) is used up.
  static bool TimeIsUp();
  /// Seconds of play left today under a limit of `limitMinutes` (0 once used up).
  static double SecondsLeft(int limitMinutes);
  /// A grown-up answered the sum: the chosen time once more, for today.
  static void GiveMoreTime();
  /// The local date now, as YYYYMMDD.
  static int Today();

 private:
  void Load();
  void Save();
  /// Starts a new day's count when the local date has moved past the stored day.
  void FollowTheCalendar();

  int limit_ = 0;  // the stored limit, read once: it is asked every frame
  int day_ = 0;
  double seconds_ = 0;
  int grants_ = 0;
  double moreTimeFrom_ = 0;
  double unsaved_ = 0;
};
