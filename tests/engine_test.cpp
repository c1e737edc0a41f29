// The engine's lifecycle rules that the game's components rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>

#include "platform/harness.h"
#include "platform/jobs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Recorder : Component {
  std::string id;
  explicit Recorder(std::string i = "r") : id(std::move(i)) {}
  void Log(const char* what) {
    if (g_calls) g_calls->push_back(id + ":" + what);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

struct Runner : Component {
  int steps = 0;
  Routine Count() {
    for (;;) {
      ++steps;
      co_await WaitForSeconds(1);
    }
  }
  Routine GameSeconds(double s, bool* done) {
    co_await WaitForSeconds(s);
    *done = true;
  }
  Routine RealSeconds(double s, bool* done) {
    co_await WaitForSecondsRealtime(s);
    *done = true;
  }
  Routine Inner(int* order) {
    co_await NextFrame();
    co_await NextFrame();
    *order = 1;
  }
  Routine Outer(int* order) {
    co_await StartCoroutine(Inner(order));
    if (*order == 1) *order = 2;
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(EngineTest, LifecycleRunsInUnityOrderAndPersistentObjectsSurviveLoads) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "First", [] {
      GameObject::Create("plain").AddComponent<Recorder>("plain");
      auto& keep = GameObject::Create("keep");
      keep.AddComponent<Recorder>("keep");
      GameObject::DontDestroyOnLoad(keep);
    });
    SceneManager::Register(1, "Second",
                           [] { GameObject::Create("next").AddComponent<Recorder>("next"); });
  });
  EXPECT_EQ(
      (std::vector<std::string>{"plain:Awake", "plain:OnEnable", "keep:Awake", "keep:OnEnable",
                                "plain:Start", "keep:Start", "plain:Update", "keep:Update"}),
      calls);
  Ref<GameObject> keep(game.find("keep")), plain(game.find("plain"));
  calls.clear();
  SceneManager::LoadScene(1);
  game.frame();
  EXPECT_FALSE(plain) << "the old scene's objects are gone";
  ASSERT_TRUE(keep) << "a persistent object survives the load";
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  std::vector<std::string> expected{"plain:OnDisable", "plain:OnDestroy", "next:Awake",
                                    "next:OnEnable",   "next:Start",      "next:Update",
                                    "keep:Update"};
  EXPECT_EQ(expected, calls);
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesThenReadNone) {
  Harness game;
  GameObject* child = nullptr;
  game.start([&] {
    SceneManager::Register(0, "S", [&] {
      auto& parent = GameObject::Create("parent");
      child = &GameObject::Create("child", &parent);
      child->AddComponent<Recorder>("child");
    });
  });
  Ref<GameObject> parent(game.find("parent"));
  Ref<Recorder> rec(child->GetComponent<Recorder>());
  GameObject::Destroy(parent.get());
  EXPECT_TRUE(parent) << "still there until the frame's end";
  EXPECT_TRUE(parent->destroyed());
  EXPECT_TRUE(child->destroyed()) << "children go with their parent";
  calls.clear();
  game.frame();
  EXPECT_FALSE(parent);
  EXPECT_FALSE(rec) << "a component handle reads none too";
  EXPECT_EQ((std::vector<std::string>{"child:OnDisable", "child:OnDestroy"}), calls)
      << "a doomed object gets no more updates";
  GameObject::Destroy(nullptr);  // harmless
}

TEST_F(EngineTest, InactiveObjectsWakeWhenFirstActivatedAndDeactivationStopsRoutines) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "S", [] {
      auto& w = GameObject::Create("window");
      w.AddComponent<Recorder>("w");
      w.AddComponent<Runner>();
      w.SetActive(false);
    });
  });
  EXPECT_TRUE(calls.empty()) << "an inactive object is not woken";
  GameObject* w = game.find("window");
  w->SetActive(true);
  EXPECT_EQ((std::vector<std::string>{"w:Awake", "w:OnEnable"}), calls);
  auto* runner = w->GetComponent<Runner>();
  auto h = runner->StartCoroutine(runner->Count());
  EXPECT_EQ(runner->steps, 1) << "a routine runs at once up to its first wait";
  game.runFor(1.01);
  EXPECT_EQ(runner->steps, 2);
  w->SetActive(false);
  EXPECT_FALSE(h.Running()) << "deactivating the object stops its routines";
  game.runFor(3);
  EXPECT_EQ(runner->steps, 2);
}

TEST_F(EngineTest, GameTimeWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "S", [] { GameObject::Create("r").AddComponent<Runner>(); });
  });
  auto* r = game.find<Runner>();
  bool gameDone = false, realDone = false;
  r->StartCoroutine(r->GameSeconds(0.5, &gameDone));
  r->StartCoroutine(r->RealSeconds(0.5, &realDone));
  Time::SetTimeScale(0);
  game.runFor(1);
  EXPECT_FALSE(gameDone);
  EXPECT_TRUE(realDone);
  EXPECT_EQ(Time::deltaTime(), 0.f);
  Time::SetTimeScale(1);
  game.runFor(0.51);
  EXPECT_TRUE(gameDone);
}

TEST_F(EngineTest, WaitsResumeOnTheFrameTheirTimeComesAndRoutinesCanAwaitRoutines) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "S", [] { GameObject::Create("r").AddComponent<Runner>(); });
  });
  auto* r = game.find<Runner>();
  bool done = false;
  long start = Time::frameCount();
  r->StartCoroutine(r->GameSeconds(0.1, &done));
  int frames = 0;
  while (!done && frames < 100) {
    game.frame();
    ++frames;
  }
  EXPECT_EQ(frames, 6) << "0.1 s is six frames of 1/60 s";
  EXPECT_EQ(Time::frameCount() - start, 6);

  int order = 0;
  r->StartCoroutine(r->Outer(&order));
  game.runFrames(5);
  EXPECT_EQ(order, 2) << "the outer routine resumes after the inner one has finished";
}

TEST_F(EngineTest, RoutinesDieWithTheirOwnerAndStopByHandle) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "S", [] { GameObject::Create("r").AddComponent<Runner>(); });
  });
  auto* r = game.find<Runner>();
  auto a = r->StartCoroutine(r->Count());
  auto b = r->StartCoroutine(r->Count());
  r->StopCoroutine(a);
  EXPECT_FALSE(a.Running());
  EXPECT_TRUE(b.Running());
  game.runFor(1.01);
  EXPECT_EQ(r->steps, 3) << "two starts, then one step of the routine left";
  GameObject::Destroy(&r->gameObject());
  game.frame();
  EXPECT_FALSE(b.Running());
}

TEST_F(EngineTest, PostedJobsRunOnTheGameThreadInPostOrder) {
  Harness game;
  game.start([] { SceneManager::Register(0, "S", [] {}); });
  std::vector<int> seen;
  std::thread::id gameThread = std::this_thread::get_id();
  bool offThread = false;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i)
      MainThread::Post([&, i] {
        seen.push_back(i);
        offThread |= std::this_thread::get_id() != gameThread;
      });
  });
  t.join();
  EXPECT_TRUE(seen.empty()) << "jobs wait for the frame";
  game.frame();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_FALSE(offThread);
}

TEST_F(EngineTest, RunOnLoadHooksRunOnceAroundTheFirstLoad) {
  Harness game;
  std::vector<std::string> order;
  game.start([&] {
    RuntimeHooks::BeforeSceneLoad([&] { order.push_back("before"); });
    RuntimeHooks::AfterSceneLoad([&] {
      order.push_back(std::string("after:") + (game.find("obj") ? "objects exist" : "no objects"));
    });
    SceneManager::Register(0, "S", [&] { GameObject::Create("obj"); });
  });
  SceneManager::LoadScene(0);
  game.frame();
  EXPECT_EQ((std::vector<std::string>{"before", "after:objects exist"}), order);
}

namespace {
struct Busy : Component {  // keeps the loop at the full rate in one way or another
  Routine EveryFrame() {
    for (;;) co_await NextFrame();
  }
  Routine Until() {
    co_await WaitUntil([] { return false; });
  }
};
Harness& RestingScene(Harness& game) {
  game.start([] {
    SceneManager::Register(0, "S", [] {
      auto& box = GameObject::Create("Box");
      box.SetSize({200, 200});
      box.AddComponent<Image>().color = {1, 0, 0, 1};
      box.AddComponent<Runner>();
      box.AddComponent<Busy>();
    });
  });
  game.runFrames(5);
  return game;
}
}  // namespace

TEST_F(EngineTest, ARestingScreenSaysHowLongNothingIsDue) {
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    std::function<void(Harness&, bool*)> act;
    int frames;   // frames run after it
    double idle;  // real seconds from the frame after those, or infinity, or 0
  } cases[] = {
      {"nothing running", [](Harness&, bool*) {}, 4, kInf},
      {"a game-time wait",
       [](Harness& g, bool* d) {
         g.find<Runner>()->StartCoroutine(g.find<Runner>()->GameSeconds(2, d));
       },
       4, 2},
      {"a game-time wait at half speed",
       [](Harness& g, bool* d) {
         Time::SetTimeScale(0.5f);
         g.find<Runner>()->StartCoroutine(g.find<Runner>()->GameSeconds(1, d));
       },
       4, 2},
      {"a game-time wait with time frozen",
       [](Harness& g, bool* d) {
         Time::SetTimeScale(0);
         g.find<Runner>()->StartCoroutine(g.find<Runner>()->GameSeconds(1, d));
       },
       4, kInf},
      {"a real-time wait with time frozen",
       [](Harness& g, bool* d) {
         Time::SetTimeScale(0);
         g.find<Runner>()->StartCoroutine(g.find<Runner>()->RealSeconds(1.5, d));
       },
       4, 1.5},
      {"a routine every frame",
       [](Harness& g, bool*) { g.find<Busy>()->StartCoroutine(g.find<Busy>()->EveryFrame()); }, 4,
       0},
      {"a condition",
       [](Harness& g, bool*) { g.find<Busy>()->StartCoroutine(g.find<Busy>()->Until()); }, 4, 0},
      {"a finger held down", [](Harness& g, bool*) { g.press(g.screenOf(*g.find("Box"))); }, 4, 0},
      {"a job posted", [](Harness&, bool*) { MainThread::Post([] {}); }, 0, 0},
      {"a box that just moved", [](Harness& g, bool*) { g.find("Box")->localPosition.x += 50; }, 1,
       0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness game({.draw = true});
    RestingScene(game);
    ASSERT_EQ(game.engine().SecondsUntilNeeded(), kInf) << "a still scene with nothing due";
    bool done = false;
    c.act(game, &done);
    game.runFrames(c.frames);
    double idle = game.engine().SecondsUntilNeeded();
    if (c.idle == kInf || c.idle == 0)
      EXPECT_EQ(idle, c.idle);
    else
      EXPECT_NEAR(idle, c.idle - c.frames * Harness::kFrame, 1e-4);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1);
  }
}

TEST_F(EngineTest, FramesAsFarApartAsTheEngineAllowsKeepTimedRoutinesOnTime) {
  // The window's loop waits as long as the engine says (at most a tenth of a second): a
  // countdown of one-second waits then ends when it would at 60 frames a second, in far
  // fewer frames, and game time keeps pace with real time.
  Harness game({.draw = true});
  RestingScene(game);
  auto* r = game.find<Runner>();
  bool done = false;
  const double start = Time::realtimeSinceStartup();
  r->StartCoroutine(r->GameSeconds(5, &done));
  int frames = 0;
  while (!done && frames < 1000) {
    double idle = game.engine().SecondsUntilNeeded();
    game.frame(std::clamp(idle, Harness::kFrame, 0.1));
    ++frames;
  }
  ASSERT_TRUE(done);
  EXPECT_NEAR(Time::realtimeSinceStartup() - start, 5, Harness::kFrame);
  EXPECT_NEAR(Time::time() - start, Time::realtimeSinceStartup() - start, 1e-3);
  EXPECT_LT(frames, 70) << "ten frames a second, not sixty";
}

TEST(Multicast, AddingAndRemovingDuringAnInvocationIsSafe) {
  Multicast<int> m;
  std::vector<std::string> log;
  Multicast<int>::Id second = 0;
  m.Add([&](int v) {
    log.push_back("first " + std::to_string(v));
    m.Remove(second);
    m.Add([&](int v2) { log.push_back("late " + std::to_string(v2)); });
  });
  second = m.Add([&](int) { log.push_back("second"); });
  m.Invoke(1);
  m.Invoke(2);
  EXPECT_EQ((std::vector<std::string>{"first 1", "first 2", "late 2"}), log);
}

TEST(RandomSource, RangesAndSeeding) {
  Harness game;
  Random::Seed(42);
  std::vector<int> a;
  for (int i = 0; i < 10; ++i) a.push_back(Random::Range(1, 10));
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(1, 10);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 10) << "the upper end of an integer range is excluded";
    float f = Random::Range(-2.f, 2.f);
    ASSERT_GE(f, -2.f);
    ASSERT_LE(f, 2.f);
    sawMin |= v == 1;
    sawMax |= v == 9;
  }
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(Random::Range(5, 5), 5);
  float wide = Random::Range(10.f, -10.f);  // bounds in either order
  EXPECT_TRUE(wide >= -10 && wide <= 10);
  Random::Seed(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(1, 10), a[i]) << "a seed repeats the draws";
}
