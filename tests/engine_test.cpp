// The engine's lifecycle rules that the game's components rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "platform/headless/harness.h"
#include "platform/jobs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"

using namespace engine;

namespace {

// Points at the list of the running fixture and is null between tests.
std::vector<std::string>* g_calls = nullptr;

struct Recorder : Component {
  std::string id;
  explicit Recorder(std::string i = "r") : id(std::move(i)) {}
  void Log(const char* what) {
    // A hook that runs when no fixture has set the list is ignored.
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
  // Counts before it waits: starting the routine adds one at once, and each second of game time
  // adds another.
  Routine Count() {
    for (;;) {
      ++steps;
      co_await WaitForSeconds(1);
    }
  }
  // The caller's flag is written when the wait ends, so it has to outlive the routine; the tests
  // keep it in a local of the test body.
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
  // Writes 2 only if the inner routine has already written 1. Resuming too early would therefore
  // leave some other value, which the test sees.
  Routine Outer(int* order) {
    co_await StartCoroutine(Inner(order));
    if (*order == 1) *order = 2;
  }
};

class EngineTest : public ::testing::Test {
 protected:
  // The list belongs to the fixture. A Harness local to the test body is destroyed before
  // TearDown, so the hooks of its shutdown still find the list in place.
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls;
};

}  // namespace

// The first expectation covers the start: each object gets Awake and OnEnable together, then all
// Starts run, then all Updates. The second covers a load, where the old objects are taken down
// before the new ones wake.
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
  // Handles rather than plain pointers, as one of the two objects will be gone when they are
  // checked.
  Ref<GameObject> keep(game.find("keep")), plain(game.find("plain"));
  calls.clear();
  SceneManager::LoadScene(1);
  game.frame();
  EXPECT_FALSE(plain) << "the old scene's objects are gone";
  ASSERT_TRUE(keep) << "a persistent object survives the load";
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  // The persistent object gets no second Awake or Start, and its Update comes after that of the
  // newly loaded object.
  std::vector<std::string> expected{"plain:OnDisable", "plain:OnDestroy", "next:Awake",
                                    "next:OnEnable",   "next:Start",      "next:Update",
                                    "keep:Update"};
  EXPECT_EQ(expected, calls);
}

// Destroy marks the whole branch at once but frees it at the end of the frame. In between a handle
// still reads the object, and destroyed() is the way to tell that it is doomed.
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
  // The plain pointer may be used here because no frame has run since Destroy; after the frame
  // below only the handles are consulted.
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
      // The components were added while the window was active, yet no Awake is expected: waking
      // waits until the scene has been built, and by then the object is off.
      w.SetActive(false);
    });
  });
  EXPECT_TRUE(calls.empty()) << "an inactive object is not woken";
  GameObject* w = game.find("window");
  w->SetActive(true);
  // Both calls come from SetActive itself, before any frame has run.
  EXPECT_EQ((std::vector<std::string>{"w:Awake", "w:OnEnable"}), calls);
  auto* runner = w->GetComponent<Runner>();
  auto h = runner->StartCoroutine(runner->Count());
  EXPECT_EQ(runner->steps, 1) << "a routine runs at once up to its first wait";
  // Slightly more than the one second of the wait, so rounding cannot leave the second step just
  // outside.
  game.runFor(1.01);
  EXPECT_EQ(runner->steps, 2);
  w->SetActive(false);
  EXPECT_FALSE(h.Running()) << "deactivating the object stops its routines";
  game.runFor(3);
  EXPECT_EQ(runner->steps, 2);
}

// Two waits of the same length start together and only the clock they follow differs. While time
// is frozen the real-time wait ends and the other does not; it ends after time has been set going
// again.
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
  // The limit of 100 keeps a routine that does not resume from hanging the test.
  while (!done && frames < 100) {
    game.frame();
    ++frames;
  }
  // Rounding in the sum of six times 1/60 must not push the resumption to a seventh frame.
  EXPECT_EQ(frames, 6) << "0.1 s is six frames of 1/60 s";
  EXPECT_EQ(Time::frameCount() - start, 6);

  int order = 0;
  r->StartCoroutine(r->Outer(&order));
  // The inner routine waits for two frames, so five leave room for the outer one to resume.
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
  // Both routines count once on starting, which makes 2. Only the second is left to count again
  // after a second.
  EXPECT_EQ(r->steps, 3) << "two starts, then one step of the routine left";
  GameObject::Destroy(&r->gameObject());
  game.frame();
  EXPECT_FALSE(b.Running());
}

// A hundred jobs are posted from another thread. Only the jobs write to seen and offThread, and
// they run in game.frame(), so these need no lock.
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
  // All posts are finished before the first check, so a single frame has the complete queue to
  // run.
  t.join();
  EXPECT_TRUE(seen.empty()) << "jobs wait for the frame";
  game.frame();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_FALSE(offThread);
}

// The second hook looks for an object of the scene, which shows that it runs after the scene is
// built. Loading the scene again must add neither entry a second time.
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
  // The condition stays false, so the engine has to test it every frame and can give no time for
  // it.
  Routine Until() {
    co_await WaitUntil([] { return false; });
  }
};
// A still, visible box that has both Runner and Busy on it, so that a test can start any kind of
// wait on it.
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
  // Lets the effects of the start pass, since the tests then expect that nothing is due.
  game.runFrames(5);
  return game;
}
}  // namespace

// Each case starts from the resting scene, does one thing and asks again. A timed wait gives the
// real time left, a frozen one infinity, and whatever needs the very next frame gives 0.
TEST_F(EngineTest, ARestingScreenSaysHowLongNothingIsDue) {
  const double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    // The flag passed in is for the timed waits; the test expects it to be still false at the end.
    std::function<void(Harness&, bool*)> act;
    int frames;   // frames run after it
    double idle;  // real seconds from the frame after those, or infinity, or 0
  } cases[] = {
      {"nothing running", [](Harness&, bool*) {}, 4, kInf},
      {"a game-time wait",
       [](Harness& g, bool* d) {
         // After four frames 2 - 4/60, about 1.933 seconds, should be left.
         g.find<Runner>()->StartCoroutine(g.find<Runner>()->GameSeconds(2, d));
       },
       4, 2},
      {"a game-time wait at half speed",
       [](Harness& g, bool* d) {
         Time::SetTimeScale(0.5f);
         // One second of game time at half speed lasts two real seconds, hence the expected 2.
         g.find<Runner>()->StartCoroutine(g.find<Runner>()->GameSeconds(1, d));
       },
       4, 2},
      {"a game-time wait with time frozen",
       [](Harness& g, bool* d) {
         Time::SetTimeScale(0);
         // At time scale 0 this wait cannot end, so it must not wake the loop.
         g.find<Runner>()->StartCoroutine(g.find<Runner>()->GameSeconds(1, d));
       },
       4, kInf},
      {"a real-time wait with time frozen",
       [](Harness& g, bool* d) {
         Time::SetTimeScale(0);
         // Real time goes on while game time is frozen, so this wait still has a time at which it
         // is due.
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
    // Establishes the starting point; otherwise an idle value of 0 could come from the scene and
    // not from the case.
    ASSERT_EQ(game.engine().SecondsUntilNeeded(), kInf) << "a still scene with nothing due";
    bool done = false;
    c.act(game, &done);
    game.runFrames(c.frames);
    double idle = game.engine().SecondsUntilNeeded();
    // Infinity and 0 are compared exactly. For infinity EXPECT_NEAR could not work, since infinity
    // minus infinity is not a number.
    if (c.idle == kInf || c.idle == 0)
      EXPECT_EQ(idle, c.idle);
    else
      EXPECT_NEAR(idle, c.idle - c.frames * Harness::kFrame, 1e-4);
    EXPECT_FALSE(done);
    // Some cases change the time scale, so it is put back before the next one.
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
    // The clamp turns an idle time of 0 into one normal frame, and a long or infinite one into a
    // tenth of a second.
    game.frame(std::clamp(idle, Harness::kFrame, 0.1));
    ++frames;
  }
  ASSERT_TRUE(done);
  EXPECT_NEAR(Time::realtimeSinceStartup() - start, 5, Harness::kFrame);
  // start was read from the real-time clock, so this also requires that both clocks agreed when
  // the routine began.
  EXPECT_NEAR(Time::time() - start, Time::realtimeSinceStartup() - start, 1e-3);
  // Five seconds in steps of a tenth are about 50 frames, against 300 at the full rate.
  EXPECT_LT(frames, 70) << "ten frames a second, not sixty";
}

// In the first round the first handler removes the second before its turn and adds a "late" one,
// which has to wait for the next round. In the second round that one runs, while another added
// meanwhile does not. Removing the same id a second time has no effect.
TEST(Multicast, AddingAndRemovingDuringAnInvocationIsSafe) {
  Multicast<int> m;
  std::vector<std::string> log;
  // Declared before the first handler, which captures it by reference, and given its value once
  // the second has been added.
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
  // The first ten draws are kept to be compared after seeding again at the end.
  for (int i = 0; i < 10; ++i) a.push_back(Random::Range(1, 10));
  bool sawMin = false, sawMax = false;
  // The integers can be 1 to 9. With 2000 draws it is practically impossible to miss either end,
  // so the check on sawMin and sawMax does not depend on luck.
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
  // An empty integer range gives its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  float wide = Random::Range(10.f, -10.f);  // bounds in either order
  EXPECT_TRUE(wide >= -10 && wide <= 10);
  // Thousands of draws lie between the two seedings, so the sequence must depend on the seed
  // alone.
  Random::Seed(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Random::Range(1, 10), a[i]) << "a seed repeats the draws";
}

// ---------------------------------------------------------------- what the frame loop caches

namespace {

struct Counter : Component {
  int updates = 0, fixedUpdates = 0;
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
};
// Update comes from a base class between Component and the one added.
struct InheritsUpdate : Counter {};
// Has no Update, so it shows that the physics step reaches a class which declares nothing else.
struct FixedOnly : Component {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

// Notes the name of its object when pressed. The list must be set before the first press, as it is
// used unchecked.
struct Target : Component, IPointerDownHandler {
  std::vector<std::string>* hits = nullptr;
  bool destroyOnHit = false;
  void OnPointerDown(PointerEvent&) override {
    hits->push_back(gameObject().name);
    // Destruction is put off to the end of the frame, so the object still exists while further
    // presses of that frame are handled.
    if (destroyOnHit) GameObject::Destroy(&gameObject());
  }
};

// The routines record the frame number at which they resume, so the test can name the exact frame.
struct Waiter : Component {
  Routine Fixed(long* resumedAt) {
    co_await WaitForFixedUpdate();
    *resumedAt = Time::frameCount();
  }
  Routine EndOfFrame(long* resumedAt) {
    co_await WaitForEndOfFrame();
    *resumedAt = Time::frameCount();
  }
};

}  // namespace

// Changes something above an object and checks the object itself. The grandchild is two levels
// below the parent and one below the child, so the effect has to travel down the chain in each
// case.
TEST_F(EngineTest, ActivityAndDestructionFollowEveryChangeAbove) {
  struct Case {
    const char* what;
    std::function<void(GameObject& parent, GameObject& child, GameObject& off, GameObject& doomed)>
        change;
    // Two separate answers: an object under a doomed parent still counts as active in the
    // hierarchy, although its components no longer count as enabled.
    bool active, destroyed;
  };
  const Case cases[] = {
      {"parent deactivated", [](auto& p, auto&, auto&, auto&) { p.SetActive(false); }, false,
       false},
      {"parent deactivated and reactivated",
       [](auto& p, auto&, auto&, auto&) {
         p.SetActive(false);
         p.SetActive(true);
       },
       true, false},
      {"moved under an inactive object",
       [](auto&, auto& c, auto& off, auto&) { c.SetParent(&off); }, false, false},
      {"moved under an inactive object, then out to the root",
       [](auto&, auto& c, auto& off, auto&) {
         c.SetParent(&off);
         c.SetParent(nullptr);
       },
       true, false},
      {"moved under an object being destroyed",
       [](auto&, auto& c, auto&, auto& doomed) { c.SetParent(&doomed); }, true, true},
      {"parent destroyed", [](auto& p, auto&, auto&, auto&) { GameObject::Destroy(&p); }, true,
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Harness game;
    GameObject *parent = nullptr, *child = nullptr, *off = nullptr, *doomed = nullptr;
    game.start([&] {
      SceneManager::Register(0, "S", [&] {
        parent = &GameObject::Create("parent");
        child = &GameObject::Create("child", parent);
        GameObject::Create("grandchild", child).AddComponent<Counter>();
        off = &GameObject::Create("off");
        off->SetActive(false);
        doomed = &GameObject::Create("doomed");
      });
    });
    // Destroyed without a frame in between, so it is doomed but still there to be given a child by
    // one of the cases.
    GameObject::Destroy(doomed);
    auto* counter = game.find("grandchild")->GetComponent<Counter>();
    Ref<GameObject> grandchild(&counter->gameObject());
    // The first frame has already called Update, so the check further down uses the difference.
    const int before = counter->updates;
    k.change(*parent, *child, *off, *doomed);
    EXPECT_EQ(grandchild->activeInHierarchy(), k.active);
    EXPECT_EQ(grandchild->destroyed(), k.destroyed);
    EXPECT_EQ(counter->isActiveAndEnabled(), k.active && !k.destroyed);
    game.frame();
    if (k.destroyed) {
      EXPECT_FALSE(grandchild) << "it went with the object above it";
    } else {
      EXPECT_EQ(counter->updates - before, k.active ? 1 : 0);
    }
  }
}

TEST_F(EngineTest, EveryClassWithFrameCallsGetsThemAndALateEnabledComponentStartsFirst) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "S", [] {
      auto& go = GameObject::Create("go");
      go.AddComponent<InheritsUpdate>();
      go.AddComponent<FixedOnly>();
      go.AddComponent<Recorder>("late").SetEnabled(false);
    });
  });
  auto* inherits = game.find<InheritsUpdate>();
  auto* fixed = game.find<FixedOnly>();
  // With the first frame of the start, seven updates are expected. Five physics steps fit either
  // way: six frames are 0.1 s and seven 0.1167 s, which both hold five whole steps of 0.02 s.
  game.runFrames(6);  // 0.1 s: five physics steps of 0.02 s
  EXPECT_EQ(inherits->updates, 7) << "an Update declared in a base class still runs";
  EXPECT_EQ(fixed->steps, 5);
  EXPECT_EQ(inherits->fixedUpdates, 5);

  // Enabled on a frame where nothing else changes: its Start still comes first.
  calls.clear();
  // The component was switched off while the scene was built, so it has not woken its enabled
  // hooks or run Start before this.
  game.find<Recorder>()->SetEnabled(true);
  game.frame();
  EXPECT_EQ((std::vector<std::string>{"late:OnEnable", "late:Start", "late:Update"}), calls);
}

TEST_F(EngineTest, PhysicsStepAndEndOfFrameWaitsResumeAfterFramesWithoutThem) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "S", [] { GameObject::Create("w").AddComponent<Waiter>(); });
  });
  auto* w = game.find<Waiter>();
  game.runFrames(10);  // nobody waited for either kind meanwhile
  long fixedAt = -1, endAt = -1;
  // The routines start between two frames, so the earliest frame in which they can resume is the
  // next, now + 1.
  const long now = Time::frameCount();
  w->StartCoroutine(w->EndOfFrame(&endAt));
  w->StartCoroutine(w->Fixed(&fixedAt));
  // A frame of 1/60 s is shorter than a step of 0.02 s, so not every frame holds a step. That this
  // one does depends on the frames run before it.
  game.frame();
  EXPECT_EQ(endAt, now + 1) << "the end of the next frame";
  EXPECT_EQ(fixedAt, now + 1) << "that frame's physics step";

  Time::SetTimeScale(0);
  // Back to the marker for "not resumed", or the value from the first wait would hide the result.
  fixedAt = -1;
  w->StartCoroutine(w->Fixed(&fixedAt));
  game.runFrames(5);
  EXPECT_EQ(fixedAt, -1) << "no physics step at time scale 0";
  Time::SetTimeScale(1);
  game.runFrames(2);  // 1/30 s holds at least one step of 0.02 s
  EXPECT_NE(fixedAt, -1);
}

// Both targets lie on the same spot, so each press shows which one the engine takes for the
// topmost. Raising, deactivating or destroying one must tell at once, without a frame in between.
TEST_F(EngineTest, APressReachesTheTopmostLiveTargetAfterChangesInTheSameFrame) {
  struct Case {
    const char* what;
    std::function<void(GameObject& low, GameObject& high)> before;  // between the frames
    // In the last case "high" is hit and destroyed. It is still there until the end of the frame,
    // but the second press must already pass it by and reach "low".
    bool firstDestroysItsTarget;  // the first of two presses in one frame destroys what it hits
    std::vector<std::string> hits;
  };
  const Case cases[] = {
      {"the later sibling is on top", {}, false, {"high", "high"}},
      {"the lower one raised",
       [](auto& low, auto&) { low.SetAsLastSibling(); },
       false,
       {"low", "low"}},
      {"the top one deactivated",
       [](auto&, auto& high) { high.SetActive(false); },
       false,
       {"low", "low"}},
      {"the top one no longer a target",
       [](auto&, auto& high) { high.template GetComponent<Image>()->raycastTarget = false; },
       false,
       {"low", "low"}},
      {"the top one destroyed by the first press", {}, true, {"high", "low"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::string> hits;
    Harness game;
    game.start([&] {
      SceneManager::Register(0, "S", [&] {
        for (const char* name : {"low", "high"}) {
          // Both are created alike at the same place, and the later one, "high", lies on top.
          auto& go = GameObject::Create(name);
          go.SetSize({200, 200});
          go.AddComponent<Image>();
          auto& t = go.AddComponent<Target>();
          t.hits = &hits;
          t.destroyOnHit = k.firstDestroysItsTarget;
        }
      });
    });
    GameObject* low = game.find("low");
    GameObject* high = game.find("high");
    // Two of the cases have no change to make and leave the function empty; calling it would
    // throw.
    if (k.before) k.before(*low, *high);
    Vec2 centre = game.screenOf(*low);
    // Two pointers with different numbers go down before a single frame runs, so both presses are
    // handled in that frame.
    game.press(centre, 1);
    game.press(centre, 2);
    game.frame();
    EXPECT_EQ(k.hits, hits);
  }
}

TEST(Transforms, WorldPositionsThroughShallowAndDeepParentChains) {
  // Every object sits one unit along its parent's x axis. Turned a quarter each, the chain walks
  // round a unit square; doubled in scale each, it reaches 2^depth - 1.
  struct Case {
    const char* what;
    int depth;  // objects in the chain; 20 is deeper than the unrolled walk
    float rotation, scale;
    // Three quarter turns go by way of (1, 0) and (1, 1) to (0, 1); 20 objects are five full
    // rounds and end at the origin. Doubling gives 1 + 2 + 4 = 7 for three objects and 2^20 - 1 =
    // 1048575 for twenty.
    Vec2 leaf;  // where the last one is in the world
  };
  const Case cases[] = {
      {"shallow, a quarter turn each", 3, 90, 1, {0, 1}},
      {"deep, a quarter turn each", 20, 90, 1, {0, 0}},
      {"shallow, doubled each", 3, 0, 2, {7, 0}},
      {"deep, doubled each", 20, 0, 2, {1048575, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Harness game;
    game.start([] { SceneManager::Register(0, "S", [] {}); });
    GameObject* go = nullptr;
    for (int i = 0; i < k.depth; ++i) {
      // The object made in the last round becomes the parent of the new one; for the first it is
      // null, which makes a root.
      go = &GameObject::Create("level" + std::to_string(i), go);
      go->localPosition = {1, 0, 0};
      go->localRotation = k.rotation;
      go->localScale = {k.scale, k.scale, 1};
    }
    Vec3 p = go->position();
    // Near a million neighbouring floats are 0.0625 apart, so for the deepest chain this tolerance
    // demands the exact value.
    EXPECT_NEAR(p.x, k.leaf.x, 1e-3f);
    EXPECT_NEAR(p.y, k.leaf.y, 1e-3f);
    // Placing it in the world and reading it back goes through every parent both ways.
    go->SetPosition({123, -45, 0});
    // SetPosition has to undo the turn and scale of the parents to find the local position, and
    // position() applies them again.
    Vec3 back = go->position();
    EXPECT_NEAR(back.x, 123, 1e-3f);
    EXPECT_NEAR(back.y, -45, 1e-3f);
  }
}

TEST_F(EngineTest, ARestingPageRunsATimedRoutineWithinAFrameOfItsTime) {
  // The page's loop rests as long as the engine says, then waits for the next animation
  // frame: the routine's frame comes within one frame of its time, after a handful of frames.
  struct Case {
    const char* what;
    bool realTime;
  } cases[] = {{"two seconds of real time", true}, {"two seconds of game time", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Harness game({.draw = true});
    RestingScene(game);
    auto* r = game.find<Runner>();
    bool done = false;
    const double start = Time::realtimeSinceStartup();
    r->StartCoroutine(c.realTime ? r->RealSeconds(2, &done) : r->GameSeconds(2, &done));
    int frames = 0;
    // Ends the loop if the routine does not finish, and the assertion after it then reports that.
    while (!done && frames < 400) {
      double rest = game.engine().SecondsUntilNeeded();
      ASSERT_TRUE(std::isfinite(rest)) << "the routine is due: the loop must wake for it";
      // The game-time case also needs such a long frame to count in full towards game time; cut
      // short, the wait would end late.
      game.frame(rest + Harness::kFrame);  // the timeout, then a whole frame's wait at worst
      ++frames;
    }
    ASSERT_TRUE(done);
    // The time beyond the two seconds. A first rest of 2 s followed by a frame gives 1/60 s, just
    // within the limit, and the small addition there allows for rounding.
    double late = Time::realtimeSinceStartup() - start - 2;
    EXPECT_GE(late, 0);
    EXPECT_LE(late, Harness::kFrame + 1e-6);
    EXPECT_LE(frames, 3) << "the page rests rather than running frames";
  }
}
