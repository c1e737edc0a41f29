#include "ads/RepeatRequest.h"

#include <cstdio>
#include <vector>

#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/time.h"

using namespace engine;

namespace {
// The records of the run, in the order added. Kept apart from the component so a scheduler
// made again after its object was destroyed still knows every key.
PerRun<std::vector<RepeatRequest::Record>> _records;

RepeatRequest::Record* Find(std::string_view key) {
  for (auto& r : *_records)
    if (r.key == key) return &r;
  return nullptr;
}

// A single-precision number as its shortest decimal text of up to seven digits: 60, 72, 86.4.
std::string FloatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}
}  // namespace

Ref<RepeatRequest> RepeatRequest::_instance;

RepeatRequest::Record::Record(std::string k, float s, float i)
    : key(std::move(k)), sec(s), inc(i), defSec(s) {}

void RepeatRequest::Record::Reset() {
  callback = nullptr;
  sec = defSec;
}

void RepeatRequest::Record::IncTime() {
  endTime = Time::realtimeSinceStartup() + sec;
  sec *= inc;
}

RepeatRequest& RepeatRequest::Instance() {
  if (auto* r = _instance.get(); r && !r->gameObject().destroyed()) return *r;
  auto& go = GameObject::Create("RepeatRequest(AtCode)");
  GameObject::DontDestroyOnLoad(go);
  auto& r = go.AddComponent<RepeatRequest>();
  _instance = &r;
  // Retries armed under an earlier scheduler are still due.
  for (auto& rec : *_records)
    if (rec.work) {
      r.StartPolling();
      break;
    }
  return r;
}

void RepeatRequest::Add(const std::string& key, float sec, float inc) {
  if (Find(key)) return;
  _records->emplace_back(key, sec, inc);
}

bool RepeatRequest::IsWork(std::string_view key) const {
  auto* r = Find(key);
  return r && r->work;
}

void RepeatRequest::Repeat(const std::string& key, bool noRestart, std::function<void()> callback) {
  auto* r = Find(key);
  if (!r) return;
  if (r->work && noRestart) return;
  Debug::Log("ADS! Repeat " + key + " time: " + FloatText(r->sec));
  r->IncTime();
  r->work = true;
  r->callback = std::move(callback);
  if (!_work) StartPolling();
}

void RepeatRequest::Stop(const std::string& key) {
  auto* r = Find(key);
  if (!r) return;
  r->Reset();
  r->work = false;
  Debug::Log("ADS! Stop " + key);
}

void RepeatRequest::StartPolling() {
  _work = true;
  _corout = StartCoroutine(Poll());
}

Routine RepeatRequest::Poll() {
  _work = true;
  co_await WaitForSeconds(1);
  for (;;) {
    bool anyArmed = false;
    // By index, the length read afresh: a callback may add keys.
    for (size_t i = 0; i < _records->size(); ++i) {
      auto& rec = (*_records)[i];
      if (rec.work && rec.endTime <= Time::realtimeSinceStartup()) {
        rec.work = false;
        // A copy runs: the callback may Stop its own key, which empties the stored one.
        if (auto callback = rec.callback) callback();
      }
      if ((*_records)[i].work) anyArmed = true;
    }
    if (!anyArmed) {
      Debug::Log("ADS! Repeat STOP");
      _work = false;
      co_return;
    }
    co_await WaitForSeconds(1);
  }
}

void RepeatRequest::OnDestroy() {
  _work = false;
}
