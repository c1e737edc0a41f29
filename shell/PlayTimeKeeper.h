// The daily play time a grown-up sets in the grown-ups' corner ("PlayLimitMinutes", 0 = no
// limit). Time counts while a board or the menu is on screen, uncovered by a full-screen ad,
// and the window is visible, as the wall clock runs between frames whatever the frame rate (a
// resting menu draws a frame a second, a resting page none: under a limit the keeper asks for
// one every few seconds); the count starts again at local midnight and is kept in the preference
// store at least every ten counted seconds, so a restart or a crash loses at most those. Each
// calendar day keeps its own count; a day the clock shows that is behind a day already counted
// starts from that later day's count, so a clock set forward borrows that day's time and setting it
// back (or forward and back again) gives none. Two copies of the game on one store keep one count:
// each write takes the larger count and grant another copy left.
//
// When the time is up, the board in play is finished and the menu's goodbye screen stays
// until a grown-up answers the sum, which gives the chosen time once more, whole, counted
// from that moment (what the last board ran over is not taken from it).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
  /// The other days' counts, kept a week either way: "20270107:600:1:300;…" (day, seconds,
  /// grants, the count when more time was last given).
  static constexpr const char* kOtherDaysKey = "PlayOtherDays";
  static constexpr int kKeptDays = 7;
  /// The choices the grown-ups' corner offers, in minutes a day (0: no limit).
  static constexpr int kChoices[] = {0, 10, 15, 20, 30};
  static constexpr int kLongestLimit = 24 * 60;
  /// Counted seconds between two writes of the count.
  static constexpr double kSaveEvery = 10;

  /// The seconds between frames the keeper asks for while it counts, and the longest gap it
  /// counts: a longer one is a machine asleep or a page hidden, not play.
  static constexpr double kWakeEvery = 5;
  static constexpr double kLongestGap = 3 * kWakeEvery;

  /// Something covers play (the goodbye screen): the time stands still while `by` holds it.
  /// A holder that is gone (its scene unloaded) holds nothing, so a scene change never leaves
  /// the count stopped.
  void Pause(engine::Component& by);
  void Resume(engine::Component& by);
  bool paused() const;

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

  /// The seconds counted, the times more time was given and the count then, of one day.
  struct DayCount {
    double seconds = 0;
    int grants = 0;
    double moreTimeFrom = 0;
    static DayCount Max(DayCount a, DayCount b);
  };
  /// The stored other days: those that read as such, at most a fortnight of them.
  static std::map<int, DayCount> ParseDays(std::string_view text);
  static std::string FormatDays(const std::map<int, DayCount>& days);

 private:
  void Load();
  void Save();
  /// Moves the count to the day the clock shows now (see FollowTheCalendar's comment).
  void FollowTheCalendar();

  int limit_ = 0;  // the stored limit, read once: it is asked every frame
  int day_ = 0;
  double seconds_ = 0;
  int grants_ = 0;
  double moreTimeFrom_ = 0;
  std::map<int, DayCount> others_;  // the other days kept, by local date
  double unsaved_ = 0;
  double lastFrameAt_ = 0;
  bool countedLastFrame_ = false;  // a gap counts only when both its frames count
  std::vector<engine::Ref<engine::Component>> pausedBy_;
};
