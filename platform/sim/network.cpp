/*
 * Decides by chance whether a simulated ad request succeeds and how long it takes, and runs its
 * callbacks in two parts, one on the game thread and one marked as the network's own. Settings
 * come from a JSON file read at first use in a run, over built-in defaults, with a process-wide
 * fill override on top. Deliver queues a job with a due time on a persistent scene object; that
 * object's Update picks the due jobs and runs each one's game part before handing its other part
 * to a worker thread, where the build has threads.
 */
#include "platform/sim/network.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/ad_network.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/handle.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace engine;

namespace sim {

namespace {

constexpr const char* kFile = "ad-network.json";

// --ad-fill: for the whole process, set before the engine exists.
std::optional<int> g_fill;

thread_local bool t_onWorker = false;

// The network's worker: runs what the game thread hands it and says when it is done.
class NetworkThread : public Component {
 public:
  struct Job {
    double due;
    long seq;
    std::function<void()> onGame, onWorker;
  };
  // Touched only on the game thread, so it needs no lock; job_ and stop_ are what both threads
  // share, under mutex_.
  std::vector<Job> pending;
  long nextSeq = 0;

  void OnDestroy() override {
    {
      // The flag is set under the lock so that the worker cannot miss it between its check and its
      // sleep. The lock is released before join, since the worker needs it to leave. Jobs not yet
      // due are dropped.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    pending.clear();
  }
  void Update() override {
    if (pending.empty()) return;
    const double now = Time::realtimeSinceStartup();
    // Due in order of time, then of request; what a callback asks for waits its own time.
    auto split = std::stable_partition(pending.begin(), pending.end(),
                                       [now](const Job& j) { return j.due > now; });
    // Jobs that must wait stay in front: at 2.0 s, due times 1.0, 5.0 and 2.0 split into 5.0 and
    // then 1.0, 2.0.
    if (split != pending.end()) {
      // The due jobs leave the queue before they run, because a callback may call Deliver, which
      // grows pending and could invalidate iterators into it.
      std::vector<Job> due(std::make_move_iterator(split), std::make_move_iterator(pending.end()));
      pending.erase(split, pending.end());
      std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
      });
      for (auto& j : due) {
        if (j.onGame) j.onGame();
        if (j.onWorker) OnWorker(std::move(j.onWorker));
      }
    }
    // A resting loop wakes for the next one (a callback may have added it).
    if (!pending.empty())
      Engine::current().WakeAt(
          std::min_element(pending.begin(), pending.end(), [](const Job& a, const Job& b) {
            return a.due < b.due;
          })->due);
  }

 private:
  // Hands one callback over and waits until it has run.
  void OnWorker(std::function<void()> fn) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A web page has no threads: the callback runs here, still marked as the network's.
    t_onWorker = true;
    fn();
    t_onWorker = false;
    return;
#endif
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    std::unique_lock lock(mutex_);
    job_ = std::move(fn);
    wake_.notify_all();
    done_.wait(lock, [this] { return !job_ || stop_; });
  }
  void Run() {
    t_onWorker = true;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return job_ || stop_; });
      if (stop_) return;
      auto fn = std::move(job_);
      lock.unlock();
      fn();
      lock.lock();
      job_ = nullptr;
      done_.notify_all();
    }
  }

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::function<void()> job_;
  bool stop_ = false;
};

// What a network reports without an entry in the file.
NetworkSettings DefaultsFor(const std::string& network) {
  NetworkSettings s;
  if (network == "UnityAds") {
    s.errorCode = 1;
    s.errorMessage = "No fill for this placement";
  }
  return s;
}

struct State {
  bool read = false;
  std::map<std::string, NetworkSettings> networks;
  std::optional<std::mt19937_64> rng;
  Ref<NetworkThread> thread;
};
PerRun<State> g;

std::string Join(double a, double b) {
  std::ostringstream out;
  out << a << "-" << b;
  return out.str();
}

// One entry of the file over the defaults; a field that makes no sense keeps its default.
NetworkSettings ReadEntry(const std::string& name, const nlohmann::json& j) {
  NetworkSettings s = DefaultsFor(name);
  auto bad = [&](const char* field) {
    Debug::LogError(std::string("Ad network: ") + kFile + ": " + name + "." + field +
                    " makes no sense, the default is used");
  };
  if (!j.is_object()) {
    bad("(entry)");
    return s;
  }
  auto percent = [&](const char* field, int& out) {
    auto it = j.find(field);
    if (it == j.end()) return;
    // Fractions are cut off, so 99.9 becomes 99.
    if (it->is_number() && *it >= 0 && *it <= 100)
      out = static_cast<int>(it->get<double>());
    else
      bad(field);
  };
  percent("fill", s.fill);
  percent("showFail", s.showFail);
  if (auto it = j.find("latency"); it != j.end()) {
    // Needs 0 <= min <= max <= 600 seconds, else both defaults stay: [1, 3] is taken, [3, 1] is
    // not, and [2, 2] gives a fixed wait.
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number() &&
        (*it)[0] >= 0 && (*it)[1] >= (*it)[0] && (*it)[1] <= 600) {
      s.latencyMin = (*it)[0].get<double>();
      s.latencyMax = (*it)[1].get<double>();
    } else {
      bad("latency");
    }
  }
  if (auto it = j.find("error"); it != j.end()) {
    // Code and message go together: value() gives null for a missing one, which fails the type
    // test, so half an entry changes neither.
    if (it->is_object() && it->value("code", nlohmann::json()).is_number_integer() &&
        it->value("message", nlohmann::json()).is_string()) {
      s.errorCode = (*it)["code"].get<int>();
      s.errorMessage = (*it)["message"].get<std::string>();
    } else {
      bad("error");
    }
  }
  return s;
}

State& Read() {
  auto& s = *g;
  if (s.read) return s;
  // Set before the file is opened: a missing or damaged file is reported once a run and not tried
  // again.
  s.read = true;
  const auto path = (std::filesystem::path(Device::persistentDataPath()) / kFile).string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const NetworkSettings d;
    Debug::Log(std::string("Ad network: no ") + kFile + ", every network at fill " +
               std::to_string(d.fill) + " %, latency " + Join(d.latencyMin, d.latencyMax) + " s");
  } else {
    std::stringstream text;
    text << in.rdbuf();
    if (auto entries = Network::Parse(text.str())) {
      s.networks = std::move(*entries);
      Debug::Log("Ad network: settings from " + path);
    } else {
      Debug::LogError(std::string("Ad network: ") + path +
                      " is damaged (not a JSON object), every network at the defaults");
    }
  }
  if (g_fill) Debug::Log("Ad network: fill " + std::to_string(*g_fill) + " % for every network");
  return s;
}

std::mt19937_64& Rng() {
  auto& s = *g;
  if (!s.rng) {
    // Seed 0 counts as none and the generator is seeded at random; any other seed repeats the same
    // draws for the same order of calls.
    const auto seed = Engine::exists() ? Engine::current().options().seed : 0;
    s.rng.emplace(seed ? seed ^ 0x5eedadULL : std::random_device{}());
  }
  return *s.rng;
}

double Uniform(double a, double b) {
  // 53 random bits, our own mapping: the same draws with every standard library.
  const double u = static_cast<double>(Rng()() >> 11) / static_cast<double>(1ULL << 53);
  return a + (b - a) * u;
}

NetworkThread& Thread() {
  auto& s = *g;
  if (auto* t = s.thread.get(); t && !t->gameObject().destroyed()) return *t;
  auto& go = GameObject::Create("AdNetwork(Sim)");
  // The queue must outlive a scene change, or loads under way would lose their answers.
  GameObject::DontDestroyOnLoad(go);
  auto& t = go.AddComponent<NetworkThread>();
  s.thread = &t;
  return t;
}

}  // namespace

std::optional<std::map<std::string, NetworkSettings>> Network::Parse(std::string_view text) {
  // With exceptions off, bad text comes back as a discarded value. An empty object is valid and
  // gives an empty map: every network at its defaults.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  std::map<std::string, NetworkSettings> out;
  for (auto& [name, entry] : j.items()) out[name] = ReadEntry(name, entry);
  return out;
}

NetworkSettings Network::Settings(const std::string& network) {
  auto& s = Read();
  auto it = s.networks.find(network);
  NetworkSettings out = it != s.networks.end() ? it->second : DefaultsFor(network);
  // The override replaces only the fill, on the copy: 150 counts as 100, and latency and errors
  // still come from the file.
  if (g_fill) out.fill = std::clamp(*g_fill, 0, 100);
  return out;
}

bool Network::Fills(const std::string& network) {
  // Uniform stays below 100 here, so fill 100 always succeeds and fill 0 never does; at 25, a draw
  // of 20 fills and one of 25 does not.
  return Uniform(0, 100) < Settings(network).fill;
}

bool Network::ShowFails(const std::string& network) {
  return Uniform(0, 100) < Settings(network).showFail;
}

double Network::Latency(const std::string& network) {
  auto s = Settings(network);
  return Uniform(s.latencyMin, s.latencyMax);
}

void Network::Deliver(double delay, std::function<void()> onGame, std::function<void()> onWorker) {
  // The queue belongs to the game thread, so a call from elsewhere posts itself there; its delay
  // counts from when that post runs.
  if (!MainThread::IsGameThread()) {
    MainThread::Post([delay, onGame = std::move(onGame), onWorker = std::move(onWorker)]() mutable {
      Deliver(delay, std::move(onGame), std::move(onWorker));
    });
    return;
  }
  auto& t = Thread();
  double due = Time::realtimeSinceStartup() + delay;
  t.pending.push_back({due, t.nextSeq++, std::move(onGame), std::move(onWorker)});
  Engine::current().WakeAt(due);
}

bool Network::OnWorker() {
  return t_onWorker;
}

}  // namespace sim

namespace engine {
void AdNetwork::SetFill(std::optional<int> percent) {
  // An empty value takes the override away. Settings reads it on each call, so a change counts
  // from the next request.
  sim::g_fill = percent;
}
}  // namespace engine
