#include "app/Monkey.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "device/ButtonSaveScreenshot.h"
#include "platform/ad_network.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/BalloonController.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "play/StencilController.h"
#include "shell/MenuButtonController.h"

using namespace engine;

namespace {

// Each chaos finger acts on about this share of frames; with the purposeful finger's moves a
// board costs well under a hundred events, so a run of N events sees more than N/100 boards.
constexpr float kChaosRate = 0.045f;
// The menu is where most controls are, and it is visited seldom: more fingers act there.
constexpr float kMenuChaosRate = 0.08f;
constexpr float kEscapeRate = 1.0f / 900;

bool Chance(float p) {
  return Random::Range(0.f, 1.f) < p;
}

int Pick(int n) {
  return Random::Range(0, n);
}

bool Live(const GameObject* go) {
  return go && !go->destroyed() && go->activeInHierarchy();
}

Vec2 Centre(const GameObject& go) {
  if (!go.hasRect) return Camera::WorldToScreenPoint(go.position());
  Rect r = Engine::current().ScreenRectOf(go);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

Vec2 Clamp(Vec2 p) {
  float w = static_cast<float>(Screen::width() - 1), h = static_cast<float>(Screen::height() - 1);
  return {std::clamp(p.x, 0.f, w), std::clamp(p.y, 0.f, h)};
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}

bool IsWinClip(const std::string& path) {
  constexpr std::string_view kWin = "win001_Mixdown";
  return path.size() >= kWin.size() &&
         path.compare(path.size() - kWin.size(), kWin.size(), kWin) == 0;
}

}  // namespace

void Monkey::Update() {
  if (done_) return;
  CheckBoard();
  if (done_) return;
  if (sent_ >= events) {
    // Let the last events arrive and be checked before quitting.
    if (++tail_ > 2) Finish();
    return;
  }

  Engine& engine = Engine::current();
  for (int i = 0; i < 5; ++i) fingers_[i].id = i;

  exitMayShow_ = false;
  yes_ = quit_ = {};
  if (SceneManager::activeSceneIndex() == 1) {
    if (GameObject* window = engine.FindObject("ExitWindow")) {
      exitMayShow_ = Live(window);
      if (GameObject* yes = window->Find("Card/Yes")) {
        yes_ = engine.ScreenRectOf(*yes);
        // A margin, in case the button is drawn a little larger while pressed.
        yes_ = {yes_.x - 8, yes_.y - 8, yes_.w + 16, yes_.h + 16};
      }
    }
    if (GameObject* quit = engine.FindObject("QuitButton")) quit_ = engine.ScreenRectOf(*quit);
    if (Chance(kEscapeRate)) {
      engine.KeyDown(Key::Escape);
      exitMayShow_ = true;
    }
  }

  RunPlan();
  for (int i : {0, 2, 3, 4}) Chaos(fingers_[i]);
}

bool Monkey::Forbidden(Vec2 p) const {
  return exitMayShow_ && yes_.Contains(p);
}

bool Monkey::Send(Finger& f, Step::Kind kind, Vec2 pos) {
  if (sent_ >= events || Forbidden(pos)) return false;
  Engine& engine = Engine::current();
  switch (kind) {
    case Step::Down:
      engine.PointerDown(f.id, pos);
      f.down = true;
      break;
    case Step::Move:
      engine.PointerMove(f.id, pos);
      break;
    case Step::Up:
      engine.PointerUp(f.id, pos);
      f.down = false;
      break;
    case Step::Wait:
      return true;
  }
  f.pos = pos;
  ++sent_;
  // A release on the menu's quit control opens the window within this same batch.
  if (quit_.Contains(pos)) exitMayShow_ = true;
  return true;
}

// --- the purposeful finger: places items, presses next, picks packs ---

void Monkey::RunPlan() {
  if (planAt_ >= plan_.size()) {
    plan_.clear();
    planAt_ = 0;
    int scene = SceneManager::activeSceneIndex();
    if (GameObject* close = AdNetwork::CloseControl()) {
      // A full-screen ad: a grown-up closes it after a moment, as one would.
      for (int i = Random::Range(30, 120); i > 0; --i) plan_.push_back({Step::Wait, {}});
      plan_.push_back({Step::Down, Centre(*close)});
      plan_.push_back({Step::Up, Centre(*close)});
    } else if (scene == 2)
      PlanBoard();
    else if (scene == 1)
      PlanMenu();
    if (plan_.empty()) plan_.push_back({Step::Wait, {}});
  }
  Finger& f = fingers_[1];
  Step& s = plan_[planAt_];
  if (s.kind == Step::Wait || Send(f, s.kind, s.pos)) {
    ++planAt_;
    return;
  }
  // Blocked by the quit window's YES: a press is dropped, a held finger lifts elsewhere.
  if (s.kind == Step::Up) Send(f, Step::Up, {20, 20});
  if (s.kind != Step::Move) planAt_ = plan_.size();
}

void Monkey::PlanBoard() {
  GameController* game = GameController::current.get();
  if (!game) return;
  auto add = [this](Step::Kind k, Vec2 p = {}) { plan_.push_back({k, p}); };
  if (Live(game->nextButton)) {
    // Now and then home instead, so the menu's controls get their share of the storm.
    GameObject* home = Engine::current().FindObject("HomeButton");
    Vec2 at = Centre(Chance(0.05f) && Live(home) ? *home : *game->nextButton);
    for (int i = Pick(4); i > 0; --i) add(Step::Wait);
    add(Step::Down, at);
    add(Step::Up, at);
    return;
  }
  if (game->_isGameEnded) return;
  std::vector<ItemController*> waiting;
  for (const Ref<GameObject>& ref : game->itemsObjects) {
    GameObject* slot = ref.get();
    if (!Live(slot)) continue;
    auto* item = slot->GetComponent<ItemController>();
    if (item && !item->_funMode && !item->_isDraging && item->stencilTransform)
      waiting.push_back(item);
  }
  if (waiting.empty()) return;
  ItemController* item = waiting[Pick(static_cast<int>(waiting.size()))];
  Vec3 stencil = item->stencilTransform->position();
  // The item hangs a little left of and above the finger.
  Vec2 from = Centre(item->gameObject());
  Vec2 to = Camera::WorldToScreenPoint({stencil.x + item->offset, stencil.y - item->offset, 0});
  if (Chance(0.5f)) add(Step::Wait);
  add(Step::Down, from);
  int moves = Random::Range(2, 4);
  for (int i = 1; i < moves; ++i) {
    Vec2 p = Lerp(from, to, static_cast<float>(i) / moves);
    add(Step::Move, Clamp({p.x + Random::Range(-40.f, 40.f), p.y + Random::Range(-40.f, 40.f)}));
  }
  add(Step::Move, to);
  add(Step::Up, to);
}

void Monkey::PlanMenu() {
  Engine& engine = Engine::current();
  auto add = [this](Step::Kind k, Vec2 p = {}) { plan_.push_back({k, p}); };
  auto tap = [&](GameObject* go) {
    if (!Live(go)) return false;
    Vec2 at = Centre(*go);
    add(Step::Down, at);
    add(Step::Up, at);
    return true;
  };
  GameObject* loading = engine.FindObject("LoadingPanel");
  if (Live(loading)) {
    for (int i = 0; i < 6; ++i) add(Step::Wait);
    return;
  }
  // Put away whatever window covers the cards, then pick a pack.
  // The consent question is a grown-up's: answered no, so play goes on.
  if (GameObject* consent = engine.FindObject("GDPRWnd");
      Live(consent) && tap(consent->Find("Card/No")))
    return;
  if (GameObject* exit = engine.FindObject("ExitWindow"); Live(exit) && tap(exit->Find("Card/No")))
    return;
  // The day's time is up: a grown-up gives more by the sum, reading it off the panel.
  if (GameObject* goodbye = engine.FindObject("GoodbyeScreen"); Live(goodbye)) {
    GameObject* calc = engine.FindObject("CalculatorPanel");
    GameObject* task = engine.FindObject("TaskText");
    int a = 0, b = 0;
    if (Live(calc) && Live(task) &&
        std::sscanf(task->GetComponent<Text>()->text.c_str(), "%d + %d", &a, &b) == 2) {
      for (int i = 0; i < 20; ++i) add(Step::Wait);
      for (char digit : std::to_string(a + b)) tap(calc->Find(std::string("Card/Key") + digit));
      tap(calc->Find("Card/KeyOk"));
      return;
    }
    for (int i = Random::Range(60, 180); i > 0; --i) add(Step::Wait);
    tap(goodbye->Find("GrownUpButton"));
    return;
  }
  if (GameObject* calc = engine.FindObject("CalculatorPanel");
      Live(calc) && tap(calc->Find("Card/Close")))
    return;
  if (GameObject* settings = engine.FindObject("SettingsPanel");
      Live(settings) && tap(settings->Find("Card/Close")))
    return;
  GameObject* view = engine.FindObject("PackScroller");
  if (!Live(view)) return;
  Rect shown = engine.ScreenRectOf(*view);
  std::vector<GameObject*> cards;
  engine.ForEachObject([&](GameObject& go) {
    if (Live(&go) && go.GetComponent<MenuButtonController>() && shown.Contains(Centre(go)))
      cards.push_back(&go);
  });
  if (cards.empty()) return;
  // Linger a while first: the other fingers play with the menu meanwhile.
  for (int i = Random::Range(4, 120); i > 0; --i) add(Step::Wait);
  tap(cards[Pick(static_cast<int>(cards.size()))]);
}

// --- the chaos fingers ---

Vec2 Monkey::RandomTarget() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Vec2 anywhere{Random::Range(0.f, w - 1), Random::Range(0.f, h - 1)};
  if (Chance(0.25f)) return anywhere;
  // Every control and every piece of the board: buttons (next, home, settings, keys,
  // switches, arrows, cards, NO), the scroller, items, silhouettes and balloons. The camera is
  // left to the random taps: each screenshot is a full frame encoded as PNG, and aimed at it
  // would cost most of the run.
  std::vector<const GameObject*> targets;
  Engine::current().ForEachObject([&](GameObject& go) {
    if (!Live(&go) || go.GetComponent<ButtonSaveScreenshot>()) return;
    if (go.GetComponent<Button>() || go.GetComponent<ItemController>() ||
        go.GetComponent<BalloonController>() || go.GetComponent<ScrollRect>() ||
        go.GetComponent<StencilController>())
      targets.push_back(&go);
  });
  if (targets.empty()) return anywhere;
  const GameObject& go = *targets[Pick(static_cast<int>(targets.size()))];
  if (!go.hasRect) return Clamp(Centre(go));
  Rect r = Engine::current().ScreenRectOf(go);
  return Clamp({Random::Range(r.x, r.x + r.w), Random::Range(r.y, r.y + r.h)});
}

void Monkey::Chaos(Finger& f) {
  if (!Chance(SceneManager::activeSceneIndex() == 1 ? kMenuChaosRate : kChaosRate)) return;
  if (!f.down) {
    // The mouse also wanders without a button held (balloons pop on hover).
    if (f.id == 0 && Chance(0.3f)) {
      Send(f, Step::Move, RandomTarget());
      return;
    }
    Send(f, Step::Down, RandomTarget());
    return;
  }
  if (Chance(0.3f)) {
    Vec2 at = Chance(0.7f) ? f.pos : RandomTarget();
    if (!Send(f, Step::Up, at)) Send(f, Step::Up, {20, 20});
    return;
  }
  Vec2 to =
      Chance(0.5f)
          ? Clamp({f.pos.x + Random::Range(-80.f, 80.f), f.pos.y + Random::Range(-80.f, 80.f)})
          : RandomTarget();
  Send(f, Step::Move, to);
}

// --- the invariants ---

void Monkey::CheckBoard() {
  auto& played = Engine::current().audio().played;
  int wins = static_cast<int>(std::count_if(played.begin(), played.end(), IsWinClip));
  // Nothing else reads the list in this mode; emptying it keeps a long run's memory flat.
  played.clear();

  GameController* game = GameController::current.get();
  if (SceneManager::activeSceneIndex() != 2 || !game) {
    board_ = nullptr;
    return;
  }
  if (board_.get() != game) {
    board_ = Ref<GameController>(game);
    ++boards_;
    celebrations_ = 0;
    ended_ = false;
    nextShownAt_ = -1;
  }

  celebrations_ += wins;
  if (celebrations_ > 1)
    return Fail("the celebration started " + std::to_string(celebrations_) + " times on one board");

  int slots = static_cast<int>(game->itemsObjects.size());
  if (game->_insertedItemsCount > slots)
    return Fail(std::to_string(game->_insertedItemsCount) + " items placed on a board of " +
                std::to_string(slots));

  std::vector<const Picture*> pictures;
  for (const Ref<GameObject>& ref : game->itemsObjects) {
    GameObject* slot = ref.get();
    auto* item = slot ? slot->GetComponent<ItemController>() : nullptr;
    auto* image =
        item && item->itemImageObject ? item->itemImageObject->GetComponent<Image>() : nullptr;
    if (!image || !image->picture) continue;
    const Picture* p = image->picture.get();
    bool twice = std::any_of(pictures.begin(), pictures.end(), [p](const Picture* q) {
      return q == p || (!p->path.empty() && q->path == p->path);
    });
    if (twice)
      return Fail("a picture appears twice among the board's items (" + image->picture->path + ")");
    pictures.push_back(p);
  }

  if (game->_isGameEnded && !ended_) {
    ended_ = true;
    ++completed_;
  }
  if (Live(game->nextButton)) {
    if (nextShownAt_ < 0) {
      nextShownAt_ = Time::time();
    } else if (Time::time() - nextShownAt_ > game->restartDelay + 1) {
      return Fail("no new board " + std::to_string(game->restartDelay + 1) +
                  " s after the celebration");
    }
  }
}

void Monkey::Fail(const std::string& what) {
  std::fprintf(stderr, "monkey: invariant failed: %s\n", what.c_str());
  std::fflush(stderr);
  exitCode = 3;
  done_ = true;
  Application::Quit();
}

void Monkey::Finish() {
  std::printf("monkey: %ld events, %ld boards, %ld completed, 0 invariant failures\n", sent_,
              boards_, completed_);
  std::fflush(stdout);
  done_ = true;
  Application::Quit();
}
