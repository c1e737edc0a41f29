// RepeatRequest: the application-wide retry scheduler. An adapter registers a key with a first
// delay and a growth factor, arms it when a load fails, and stops it when a load succeeds; an
// armed key runs its callback at the first poll (once a second of game time) after its delay.
//
//   RepeatRequest::Instance().Add("Interst", 60, 1.2f);
//   RepeatRequest::Instance().Repeat("Interst", true, [this] { RequestInterst(); });  // 60 s,
//   RepeatRequest::Instance().Stop("Interst");     // then 72, 86.4 … until a Stop
//
// Keys are global: every adapter uses names of its own. Reach the scheduler through Instance()
// each time, never keep a pointer to it: its scene object can be destroyed and made again.
// The records outlive any one instance; they last the whole run. Deadlines are measured on the
// real-time clock since start (a wall clock set back would hold every retry), while the polls
// follow game time, so no retry runs while game time is frozen.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/handle.h"
#include "platform/scene.h"

class RepeatRequest : public engine::Component {
 public:
  struct Record {
    std::string key;
    bool work = false;   // armed
    float sec;           // the delay the next arming uses
    float inc;           // what sec is multiplied by at each arming
    float defSec;        // the first delay, restored by Stop
    double endTime = 0;  // seconds of real time since start at which the armed retry is due
    std::function<void()> callback;

    Record(std::string key, float sec, float inc);
    /// Empties the callback and restores the first delay; `work` stays.
    void Reset();
    /// Deadline = now + sec, then sec grows by inc.
    void IncTime();
  };

  /// The one scheduler, made on first use (again if its object was destroyed) on a persistent
  /// object "RepeatRequest(AtCode)".
  static RepeatRequest& Instance();

  /// Registers a key; a key registered already keeps its first numbers.
  void Add(const std::string& key, float sec, float inc);
  /// The key is armed (false for a key never added).
  bool IsWork(std::string_view key) const;
  /// Arms the key's retry with `callback`; an armed key with noRestart keeps its deadline and
  /// callback. Logs "ADS! Repeat <key> time: <delay>".
  void Repeat(const std::string& key, bool noRestart, std::function<void()> callback);
  /// Disarms the key and restores its first delay. Logs "ADS! Stop <key>".
  void Stop(const std::string& key);

  void OnDestroy() override;

 private:
  engine::Routine Poll();
  void StartPolling();

  engine::RoutineHandle _corout;
  static engine::Ref<RepeatRequest> _instance;
  bool _work = false;
};
