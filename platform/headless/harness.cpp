/*
 * Runs an engine on a simulated clock, so time passes only as fast as frames are stepped. Pointer
 * calls hand events to the engine, and the gesture helpers step frames between them so that press,
 * moves and release arrive separately. What the game did is read back from text files in the data
 * folder, which is why those readers parse afresh on every call. start() comes before any stepping
 * or input.
 */
#include "platform/headless/harness.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/time.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// A file that was never written gives an empty list, the same as an empty file.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}
}  // namespace

Harness::Harness(HarnessOptions o) {
  dataDir_ = o.dataDir;
  if (dataDir_.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "shadow-match-test-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dataDir_ = tmpl;
    ownsDir_ = true;
  }
  EngineOptions eo;
  eo.dataDir = dataDir_;
#ifdef SM_SOURCE_ASSETS
  eo.assetsRoot = o.assetsRoot.empty() ? SM_SOURCE_ASSETS : o.assetsRoot;
#else
  eo.assetsRoot = o.assetsRoot;
#endif
  eo.lang = o.lang;
  eo.seed = o.seed;
  eo.headless = true;
  eo.draw = o.draw;
  eo.simulatedTime = true;
  eo.keepLog = o.keepLog;
  eo.canQuit = o.canQuit;
  eo.width = o.width;
  eo.height = o.height;
  eo.pixelsPerPoint = o.pixelsPerPoint;
  engine_ = std::make_unique<Engine>(eo);
}

Harness::~Harness() {
  // The engine goes first, so nothing of it still uses the folder while that is deleted. The error
  // code keeps a failed removal from throwing out of the destructor.
  engine_.reset();
  std::error_code ec;
  if (ownsDir_) fs::remove_all(dataDir_, ec);
}

void Harness::start(const std::function<void()>& registerGame, int scene) {
  if (registerGame) registerGame();
  engine_->Start(scene);
  frame();
}

void Harness::frame(double dt) {
  engine_->Frame(dt);
}

void Harness::runFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) frame(dt);
}

int Harness::rest(double seconds, const std::function<bool()>& until) {
  // The nanosecond of slack absorbs rounding: sixty steps of 1/60 may sum to just under 1, which
  // would cost an extra frame.
  double end = Time::realtimeSinceStartup() + seconds - 1e-9;
  int frames = 0;
  for (double left; (left = end - Time::realtimeSinceStartup()) > 0 && !(until && until());
       ++frames) {
    double r = engine_->SecondsUntilNeeded();
    // With 1 s left and r = 0.5 the frame lasts about 0.517 s; with r = 10 it is cut to the 1 s
    // left.
    frame(r == 0 ? kFrame : std::min(r + kFrame, left));
  }
  return frames;
}

void Harness::runFor(double seconds) {
  double end = Time::realtimeSinceStartup() + seconds - 1e-9;
  while (Time::realtimeSinceStartup() < end) frame();
}

bool Harness::runUntil(const std::function<bool()>& pred, double timeout) {
  double end = Time::realtimeSinceStartup() + timeout;
  // The condition is tested before the clock, so one that comes true in the last frame still
  // counts.
  while (!pred()) {
    if (Time::realtimeSinceStartup() >= end) return false;
    frame();
  }
  return true;
}

Vec2 Harness::screenOf(const GameObject& go) const {
  if (go.hasRect) {
    Rect r = engine_->ScreenRectOf(go);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  return Camera::WorldToScreenPoint(go.position());
}
Vec2 Harness::screenOf(Vec3 world) const {
  return Camera::WorldToScreenPoint(world);
}

void Harness::press(Vec2 s, int id) {
  engine_->PointerDown(id, s);
}
void Harness::move(Vec2 s, int id) {
  engine_->PointerMove(id, s);
}
void Harness::release(Vec2 s, int id) {
  engine_->PointerUp(id, s);
}

void Harness::tapAt(Vec2 s, int id) {
  press(s, id);
  frame();
  release(s, id);
  frame();
}

void Harness::tap(const GameObject* go, int id) {
  if (go) tapAt(screenOf(*go), id);
}

void Harness::dragScreen(Vec2 from, Vec2 to, int steps, int id) {
  press(from, id);
  frame();
  for (int i = 1; i <= steps; ++i) {
    // Starting at 1 makes the last move land on `to`: x from 100 to 300 in 4 steps gives 150, 200,
    // 250, 300.
    float k = static_cast<float>(i) / steps;
    move(from + (to - from) * k, id);
    frame();
  }
  release(to, id);
  frame();
}

void Harness::drag(const GameObject* from, Vec3 toWorld, int steps, int id) {
  // Both ends are fixed before the press, so a target that moves during the drag is not followed.
  if (from) dragScreen(screenOf(*from), screenOf(toWorld), steps, id);
}

void Harness::key(Key k) {
  engine_->KeyDown(k);
  frame();
}

std::vector<nlohmann::json> Harness::analytics() const {
  std::vector<nlohmann::json> out;
  // A malformed line throws here instead of being skipped.
  for (auto& l : Lines(dataDir_ + "/analytics.jsonl")) out.push_back(nlohmann::json::parse(l));
  return out;
}

std::vector<std::string> Harness::analyticsEvents() const {
  std::vector<std::string> out;
  for (auto& j : analytics()) out.push_back(j.value("event", ""));
  return out;
}

std::vector<std::string> Harness::urls() const {
  return Lines(dataDir_ + "/urls.txt");
}
std::vector<std::string> Harness::logLines() const {
  return Lines(dataDir_ + "/log.txt");
}

long Logged(const Harness& game, const std::string& text) {
  long n = 0;
  // Adds 1 per matching line, however often the text occurs in it.
  for (auto& line : game.logLines()) n += line.find(text) != std::string::npos;
  return n;
}

}  // namespace engine
