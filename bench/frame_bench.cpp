// In-process figures that are one function's cost: loading a board after a pack press (cold:
// the first board of the process; warm: a later one) and the CPU time of one frame drawn at
// 1920 × 1080 by the software renderer, busiest (a drag, 8 balloons, a star burst) and at rest;
// and the frame a screenshot is taken in; the grown-ups' corner opened over a long record.
// Board loads are measured at the reference size and in a 1280 × 800 frame, where pictures
// are kept at the share of the canvas it shows, and in a 450 × 900 frame held upright.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/runner.h"
#include "platform/headless/harness.h"
#include "platform/prefs.h"
#include "platform/sdl/frontend.h"
#include "platform/time.h"
#include "play/BalloonController.h"
#include "play/BalloonGenerator.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "shell/PlayTimeKeeper.h"
#include "shell/PlayedBoards.h"

using namespace engine;

namespace {

double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}
double WallNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// A headless game drawing with the software renderer, sound off, waiting in the menu.
struct Game {
  Harness h;
  std::unique_ptr<Frontend> frontend;
  explicit Game(int width = 1920, int height = 1080)
      : h([&] {
          HarnessOptions o;
          o.draw = true;
          o.width = width;
          o.height = height;
          return o;
        }()) {
    frontend = MakeSdlFrontend({.headless = true, .width = width, .height = height});
    h.engine().SetFrontend(frontend.get());
    PlayerPrefs::SetInt("soundMode", 0);
    h.start([] { RegisterGame(); });
    h.runUntil([] { return SceneManager::activeSceneIndex() == 1; });
    h.runFor(0.5);
  }
  ~Game() { h.engine().SetFrontend(nullptr); }
  // Seconds from the press of the first pack to the end of the board's first frame.
  double OpenBoard() {
    // The first pack card whose middle is on the screen (upright, one card shows at a time).
    Vec2 p;
    for (int i = 0; i < 6; ++i)
      if (GameObject* pack = h.find("PackButton" + std::to_string(i))) {
        p = h.screenOf(*pack);
        if (p.x > 0 && p.x < Screen::width()) break;
      }
    h.press(p);
    h.frame();
    h.release(p);
    double t0 = WallNow();
    while (SceneManager::activeSceneIndex() != 2) h.frame();
    double t = WallNow() - t0;
    return t;
  }
  void GoHome() {
    h.tap(h.find("HomeButton"));
    h.runUntil([] { return SceneManager::activeSceneIndex() == 1; });
    h.runFor(0.3);
  }
};

void BM_BoardLoadCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto game =
        std::make_unique<Game>(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    state.ResumeTiming();
    state.SetIterationTime(game->OpenBoard());
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BoardLoadCold)
    ->Args({1920, 1080})
    ->Args({1280, 800})
    ->Args({450, 900})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_BoardLoadWarm(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  game.OpenBoard();
  game.GoHome();
  for (auto _ : state) {
    state.SetIterationTime(game.OpenBoard());
    state.PauseTiming();
    game.GoHome();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BoardLoadWarm)
    ->Args({1920, 1080})
    ->Args({1280, 800})
    ->Args({450, 900})
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

// CPU seconds of one frame while the screen changes every frame.
void BM_BusiestFrame(benchmark::State& state) {
  Game game;
  game.OpenBoard();
  game.h.runFor(0.5);
  auto items = game.h.findAll<ItemController>();
  // Place the second item for a star burst, start the balloons, and keep a finger dragging.
  auto* placed = items[1];
  game.h.drag(&placed->gameObject(), placed->stencilTransform->position(), 6);
  if (auto* g = BalloonGenerator::current.get()) g->StartBalloonsGeneration();
  Vec2 from = game.h.screenOf(items[0]->gameObject());
  game.h.press(from);
  game.h.frame();
  game.h.runFor(4.1);  // eight balloons in the air
  int step = 0;
  for (auto _ : state) {
    game.h.move(from + Vec2{static_cast<float>(step % 200), -static_cast<float>(step % 150)});
    ++step;
    double c0 = CpuNow();
    game.h.frame();
    state.SetIterationTime(CpuNow() - c0);
  }
  if (game.h.findAll<BalloonController>().size() < 8) state.SkipWithError("fewer than 8 balloons");
}
BENCHMARK(BM_BusiestFrame)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// CPU seconds of a frame of a fresh board where nothing moves.
void BM_RestingFrame(benchmark::State& state) {
  Game game;
  game.OpenBoard();
  game.h.runFor(0.5);
  for (auto _ : state) {
    double c0 = CpuNow();
    game.h.frame();
    state.SetIterationTime(CpuNow() - c0);
  }
}
BENCHMARK(BM_RestingFrame)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// Wall seconds of the frame a screenshot is taken in: the press of the camera is released, the
// screen is read at the end of the frame, encoded as PNG and written (into a scratch home).
void BM_ScreenshotFrame(benchmark::State& state) {
  Game game;
  std::string home = game.h.dataDir() + "/home";
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  // The pictures folder follows HOME; nothing else reads the environment while a board runs.
  setenv("HOME", home.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  game.OpenBoard();
  game.h.runFor(0.5);
  GameObject* camera = game.h.find("ButtonSaveScreenshot");
  Vec2 at = game.h.screenOf(*camera);
  for (auto _ : state) {
    game.h.press(at);
    game.h.frame();
    game.h.release(at);
    double t0 = WallNow();
    game.h.frame();
    state.SetIterationTime(WallNow() - t0);
    game.h.runFor(0.1);
  }
  if (PlayerPrefs::GetInt("IndexScreenshot") != static_cast<int>(state.iterations()))
    state.SkipWithError("not every press saved a screenshot");
  setenv("HOME", oldHome.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
}
BENCHMARK(BM_ScreenshotFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Wall seconds from the grown-ups' corner opening to the end of its first frame, over a
// damaged record of what was played: 100,000 packs in one day.
void BM_CornerOverALongRecord(benchmark::State& state) {
  Game game;
  std::string record = std::to_string(PlayTimeKeeper::Today()) + ":";
  for (int i = 0; i < 100000; ++i) record += (i ? ",Pack" : "Pack") + std::to_string(i) + "=1";
  PlayerPrefs::SetString(PlayedBoards::kKey, record);
  GameObject* corner = game.h.find("ParentsPanel");
  for (auto _ : state) {
    double t0 = WallNow();
    corner->SetActive(true);
    game.h.frame();
    state.SetIterationTime(WallNow() - t0);
    corner->SetActive(false);
    game.h.runFor(0.1);
  }
}
BENCHMARK(BM_CornerOverALongRecord)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  TuneMemory();  // as the game runs
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
