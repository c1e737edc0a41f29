// Laying out one label with the desktop renderer's fonts: a caption's length, the longest text
// the game shows, and the lengths a damaged text table could hold; in words, or one word that
// breaks between letters, or words on one line. Each round lays out a text
// not seen before (layouts are cached).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/headless/harness.h"
#include "platform/scene.h"
#include "platform/sdl/frontend.h"
#include "platform/ui.h"

using namespace engine;

namespace {

void BM_LayOutLabel(benchmark::State& state) {
  Harness h{[] {
    HarnessOptions o;
    o.draw = true;
    return o;
  }()};
  auto frontend = MakeSdlFrontend({.headless = true, .width = 1920, .height = 1080});
  h.engine().SetFrontend(frontend.get());
  Text* label = nullptr;
  h.start([&] {
    SceneManager::Register(0, "Text", [&] {
      auto& go = GameObject::Create("Label");
      go.SetSize({1200, 800});
      label = &go.AddComponent<Text>();
      label->wrap = true;
    });
  });
  std::string words;
  // 0: one long word, 1: words, 2: words on one line (no wrapping)
  const char* piece = state.range(1) ? "shadow match " : "shadowmatch";
  label->wrap = state.range(1) != 2;
  while (words.size() < static_cast<size_t>(state.range(0))) words += piece;
  words.resize(static_cast<size_t>(state.range(0)));
  int round = 0;
  for (auto _ : state) {
    label->text = std::to_string(round++) + words;
    benchmark::DoNotOptimize(LayoutText(*label));
  }
  h.engine().SetFrontend(nullptr);
}
BENCHMARK(BM_LayOutLabel)
    ->ArgsProduct({{40, 500, 10000, 40000}, {1, 0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
