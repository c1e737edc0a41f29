// Timed routines: C++20 coroutines driven by the frame loop.
//
// A routine is a member coroutine of a component, started with StartCoroutine, which runs it at
// once up to its first wait and returns a handle. It stops when it returns, when its handle is
// passed to StopCoroutine, or when its owner's scene object is destroyed or deactivated
// (disabling only the component does not stop it).
//
//   Routine Loader::WaitAndLoad() {
//     co_await WaitForSeconds(0.1);        // game time: frozen while the time scale is 0
//     SceneManager::LoadScene(1);
//   }
//   void Loader::Awake() { StartCoroutine(WaitAndLoad()); }
//
// Waits (each resumes in a later frame than the one that awaited it, except end of frame):
//   WaitForSeconds(s)          s seconds of game (scaled) time
//   WaitForSecondsRealtime(s)  s seconds of real (unscaled) time
//   NextFrame()                the next frame
//   WaitForEndOfFrame()        after drawing, this frame (pixels can be read then)
//   WaitForFixedUpdate()       the next physics step
//   WaitUntil(pred)            pred checked once per frame
//   co_await handle            another routine has finished
//   co_await signal            a Signal has fired (a download is done, a value published);
//                              waiting for one costs no frames
#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "platform/handle.h"
#include "platform/jobs.h"

namespace engine {

class Component;
struct RoutineState;

/// The return type of every timed routine.
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

/// What a suspended routine waits for.
struct Wait {
  enum class Kind { None, Frame, GameTime, RealTime, EndOfFrame, Fixed, Until, Routine };
  Wait() = default;
  explicit Wait(Kind k, double u = 0) : kind(k), until(u) {}
  Kind kind = Kind::None;
  double until = 0;  // GameTime / RealTime: resume when the clock reaches this
  long frame = 0;    // frame in which the wait began
  std::function<bool()> pred;
  std::weak_ptr<RoutineState> child;
};

struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  Wait wait;
  bool running = false;
  bool stopped = false;
  ~RoutineState() {
    if (handle) handle.destroy();
  }
  bool Done() const { return stopped || !handle || handle.done(); }
};

/// A started routine; reads as not running once it has ended or been stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : s_(std::move(s)) {}
  bool Running() const {
    auto s = s_.lock();
    return s && !s->Done();
  }
  explicit operator bool() const { return Running(); }
  std::weak_ptr<RoutineState> state() const { return s_; }
  void Reset() { s_.reset(); }

  // Awaiting a handle waits for that routine to finish.
  bool await_ready() const { return !Running(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const {}

 private:
  std::weak_ptr<RoutineState> s_;
};

namespace detail {
/// Fills in the wait of the routine that is suspending; the frame loop resumes it.
void Suspend(Routine::Handle h, Wait w);
double GameTime();
double RealTime();
}  // namespace detail

struct WaitForSeconds {
  double seconds;
  explicit WaitForSeconds(double s) : seconds(s) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::Suspend(h, Wait(Wait::Kind::GameTime, detail::GameTime() + seconds));
  }
  void await_resume() const {}
};

struct WaitForSecondsRealtime {
  double seconds;
  explicit WaitForSecondsRealtime(double s) : seconds(s) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::Suspend(h, Wait(Wait::Kind::RealTime, detail::RealTime() + seconds));
  }
  void await_resume() const {}
};

struct NextFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, Wait(Wait::Kind::Frame)); }
  void await_resume() const {}
};

struct WaitForEndOfFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, Wait(Wait::Kind::EndOfFrame)); }
  void await_resume() const {}
};

struct WaitForFixedUpdate {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const { detail::Suspend(h, Wait(Wait::Kind::Fixed)); }
  void await_resume() const {}
};

struct WaitUntil {
  std::function<bool()> pred;
  explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const {
    Wait w(Wait::Kind::Until);
    w.pred = pred;
    detail::Suspend(h, std::move(w));
  }
  void await_resume() const {}
};

namespace detail {
// Never resumed: it only stands for "not yet" while a Signal waits to fire.
inline Routine Pending() { co_return; }
}  // namespace detail

/// A one-shot event on the game thread that routines wait for without being woken every frame
/// (so a screen that waits for a download can rest). Fire() lets every waiter go on in the
/// next routine pass; waiting on a fired signal goes on at once.
///
///   Signal loaded;
///   co_await loaded;          // in one routine
///   loaded.Fire();            // elsewhere, later
class Signal {
 public:
  Signal() : pending_(std::make_shared<RoutineState>()) {
    pending_->handle = detail::Pending().Release();
  }
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  void Fire() {
    if (!pending_) return;
    pending_.reset();
    MainThread::Post([] {});  // a frame soon, even on a resting screen
  }
  bool fired() const { return !pending_; }

  // Waiting for a signal is waiting for a routine that never runs and ends when it fires. The
  // awaiter holds a plain pointer: GCC 12 may destroy an awaiter temporary twice.
  struct Awaiter {
    const Signal* signal;
    bool await_ready() const { return signal->fired(); }
    void await_suspend(Routine::Handle h) const {
      RoutineHandle(signal->pending_).await_suspend(h);
    }
    void await_resume() const {}
  };
  Awaiter operator co_await() const { return {this}; }

 private:
  std::shared_ptr<RoutineState> pending_;
};

}  // namespace engine
