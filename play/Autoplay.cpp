/*
 * Drives the game through two coroutines that Start sets going side by side: one closes
 * full-screen ads, the other plays the active scene. Play keeps checking the scene index and hands
 * over to the menu or board routine, which returns once it has acted or its scene has gone. Those
 * routines look up live objects, turn them into screen points and act through Tap and Drag. Each
 * finger has its own pointer id, so an ad can be closed while a drag is under way.
 */
#include "play/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ad_network.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/BalloonController.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "shell/MenuButtonController.h"

using namespace engine;

namespace {

// An object with a rect gives the middle of its screen rectangle (x 100, width 40 gives 120); any
// other has its world position projected by the camera.
Vec2 CentreOnScreen(const GameObject& go) {
  if (!go.hasRect) return Camera::WorldToScreenPoint(go.position());
  Rect r = Engine::current().ScreenRectOf(go);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

bool OnScreen(Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x < Screen::width() && p.y < Screen::height();
}

// The pointers own nothing, so callers finish with them before their next co_await, during which
// objects may be destroyed.
template <class T>
std::vector<T*> Live() {
  std::vector<T*> out;
  Engine::current().ForEachObject([&](GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return;
    if (auto* t = go.GetComponent<T>()) out.push_back(t);
  });
  return out;
}

bool Chance(float p) {
  return Random::Range(0.f, 1.f) < p;
}

}  // namespace

void Autoplay::Start() {
  StartCoroutine(Play());
  StartCoroutine(CloseAds());
}

Routine Autoplay::CloseAds() {
  while (true) {
    co_await WaitForSecondsRealtime(0.5f);
    if (!AdNetwork::CloseControl()) continue;
    co_await WaitForSecondsRealtime(Random::Range(1.0f, 2.5f));  // the grown-up reaches over
    // Asked for afresh, because the control found before the wait may be gone by now.
    GameObject* close = AdNetwork::CloseControl();
    if (!close) continue;
    Vec2 at = CentreOnScreen(*close);
    Engine::current().PointerDown(parentPointerId, at);
    co_await NextFrame();
    Engine::current().PointerUp(parentPointerId, at);
    co_await NextFrame();
  }
}

// Every pass through the loop suspends at least once, in a sub-routine or for a frame; a pass
// without a wait would freeze the game.
Routine Autoplay::Play() {
  while (true) {
    int scene = SceneManager::activeSceneIndex();
    if (scene == 1) {
      co_await StartCoroutine(PlayMenu());
    } else if (scene == 2) {
      co_await StartCoroutine(PlayBoard());
    } else {
      co_await NextFrame();
    }
  }
}

// Holds the finger down over two frames, then waits one more after lifting it, so the release has
// a frame to take effect before the caller goes on.
Routine Autoplay::Tap(Vec2 screen) {
  Engine::current().PointerDown(pointerId, screen);
  co_await NextFrame();
  co_await NextFrame();
  Engine::current().PointerUp(pointerId, screen);
  co_await NextFrame();
}

Routine Autoplay::Drag(Vec2 from, Vec2 to) {
  Engine& engine = Engine::current();
  engine.PointerDown(pointerId, from);
  co_await NextFrame();
  // A child's hand does not go straight: bend the path a little to one side.
  Vec2 d = to - from;
  Vec2 side{-d.y, d.x};
  float bend = Random::Range(-0.25f, 0.25f);
  // Control point of a quadratic curve. For a drag of (400, 0) and a bend of 0.25 it lies 100 to
  // the side of the midpoint, and the path bulges by half of that, 50.
  Vec2 control = from + d * 0.5f + side * bend;
  float elapsed = 0;
  while (elapsed < dragSeconds) {
    elapsed += Time::unscaledDeltaTime();
    float t = std::min(1.0f, elapsed / dragSeconds);
    float u = 1 - t;
    Vec2 p = from * (u * u) + control * (2 * u * t) + to * (t * t);
    engine.PointerMove(pointerId, p);
    co_await NextFrame();
  }
  engine.PointerMove(pointerId, to);
  co_await NextFrame();
  engine.PointerUp(pointerId, to);
  co_await NextFrame();
}

// One call handles one thing, in order of precedence: the consent window, the goodbye screen, then
// a pack. Play calls it again while the menu is still up.
Routine Autoplay::PlayMenu() {
  co_await WaitForSecondsRealtime(Random::Range(0.8f, 1.3f));
  if (SceneManager::activeSceneIndex() != 1) co_return;
  // The consent question is for the grown-up, who says no and hands the game over.
  if (GameObject* consent = Engine::current().FindObject("GDPRWnd");
      consent && !consent->destroyed()) {
    if (GameObject* no = consent->Find("Card/No"))
      co_await StartCoroutine(Tap(CentreOnScreen(*no)));
    co_return;
  }
  if (GameObject* goodbye = Engine::current().FindObject("GoodbyeScreen");
      goodbye && goodbye->activeInHierarchy()) {
    co_await StartCoroutine(AnswerGoodbye());
    co_return;
  }
  std::vector<Vec2> packs;
  for (auto* button : Live<MenuButtonController>()) {
    Vec2 p = CentreOnScreen(button->gameObject());
    if (OnScreen(p)) packs.push_back(p);
  }
  if (packs.empty()) {
    co_await WaitForSecondsRealtime(0.5);
    co_return;
  }
  co_await StartCoroutine(Tap(packs[Random::Range(0, static_cast<int>(packs.size()))]));
  // The menu plays its jingle, then the board loads.
  double until = Time::realtimeSinceStartup() + 15;
  // The time limit keeps a tap that loads nothing from stalling the bot: after 15 seconds Play
  // tries the menu again.
  co_await WaitUntil([until] {
    return SceneManager::activeSceneIndex() != 1 || Time::realtimeSinceStartup() > until;
  });
}

Routine Autoplay::AnswerGoodbye() {
  // The day's time is up: a while later a grown-up gives more, reading the sum off the screen.
  co_await WaitForSecondsRealtime(Random::Range(2.0f, 4.0f));
  Engine& engine = Engine::current();
  GameObject* grownUp = engine.FindObject("GrownUpButton");
  if (!grownUp || !grownUp->activeInHierarchy()) co_return;
  co_await StartCoroutine(Tap(CentreOnScreen(*grownUp)));
  co_await WaitForSecondsRealtime(Random::Range(0.8f, 1.5f));
  GameObject* task = engine.FindObject("TaskText");
  if (!task || !task->activeInHierarchy()) co_return;
  int a = 0, b = 0;
  if (std::sscanf(task->GetComponent<Text>()->text.c_str(), "%d + %d", &a, &b) != 2) co_return;
  // A task of "7 + 5" gives 12, typed as Key1 and then Key2 before KeyOk.
  for (char digit : std::to_string(a + b)) {
    if (GameObject* key = engine.FindObject(std::string("Key") + digit))
      co_await StartCoroutine(Tap(CentreOnScreen(*key)));
    co_await WaitForSecondsRealtime(0.3f);
  }
  if (GameObject* ok = engine.FindObject("KeyOk"))
    co_await StartCoroutine(Tap(CentreOnScreen(*ok)));
}

Routine Autoplay::PlayBoard() {
  // The board's first frame lays the level out.
  co_await WaitUntil([] { return GameController::current.get() != nullptr; });
  co_await NextFrame();
  Ref<GameController> board = GameController::current;
  // The board can go away during a wait, so this is asked again before board is next used.
  auto live = [board] { return board && SceneManager::activeSceneIndex() == 2; };

  while (live() && !board->IsGameEnded()) {
    co_await WaitForSecondsRealtime(Random::Range(0.15f, 0.6f));
    if (!live()) co_return;
    std::vector<ItemController*> waiting, placed;
    for (auto* item : Live<ItemController>())
      (item->InFunMode() ? placed : waiting).push_back(item);
    if (waiting.empty()) break;

    if (!placed.empty() && Chance(0.12f)) {
      // A placed item is a toy: press it.
      co_await StartCoroutine(Tap(
          CentreOnScreen(placed[Random::Range(0, static_cast<int>(placed.size()))]->gameObject())));
      continue;
    }

    ItemController* item = waiting[Random::Range(0, static_cast<int>(waiting.size()))];
    GameObject* own = item->stencilTransform.get();
    if (!own) {
      co_await NextFrame();
      continue;
    }
    Vec3 target = own->position();
    if (Chance(0.12f)) {
      // A mistake: another silhouette, or just somewhere on the board.
      std::vector<Vec3> others;
      for (auto* other : Live<ItemController>())
        if (other != item && other->stencilTransform && !other->InFunMode())
          others.push_back(other->stencilTransform->position());
      // About 7 drags in 100 (0.12 x 0.6) go to a wrong silhouette and 5 to a random spot; when no
      // other silhouette is left, all 12 go to a random spot.
      if (!others.empty() && Chance(0.6f))
        target = others[Random::Range(0, static_cast<int>(others.size()))];
      else
        target = {Random::Range(-700.f, 700.f), Random::Range(-150.f, 150.f), 0};
    }
    // The item hangs a little left of and above the finger.
    Vec3 finger{target.x + item->offset, target.y - item->offset, 0};
    // The finger is worked out in world units and only then projected: a target of (100, 50) with
    // an offset of 30 means letting go at (130, 20).
    co_await StartCoroutine(
        Drag(CentreOnScreen(item->gameObject()), Camera::WorldToScreenPoint(finger)));
  }

  // The celebration: chase a few balloons.
  int pops = Random::Range(0, 5);
  while (live() && pops > 0) {
    co_await WaitForSecondsRealtime(Random::Range(0.4f, 1.0f));
    if (!live()) co_return;
    std::vector<Vec2> balloons;
    for (auto* b : Live<BalloonController>()) {
      Vec2 p = CentreOnScreen(b->gameObject());
      if (OnScreen(p)) balloons.push_back(p);
    }
    // Only a tap uses up a pop; with no balloon on screen the loop waits and looks again.
    if (balloons.empty()) continue;
    co_await StartCoroutine(Tap(balloons[Random::Range(0, static_cast<int>(balloons.size()))]));
    --pops;
  }

  // Now and then the child does not wait for the next level.
  bool hurry = Chance(0.4f);
  while (live()) {
    GameObject* next = board->nextButton;
    if (hurry && next && next->activeInHierarchy()) {
      co_await WaitForSecondsRealtime(Random::Range(0.3f, 1.2f));
      if (!live()) co_return;
      co_await StartCoroutine(Tap(CentreOnScreen(*next)));
      // One press is enough; from here the loop idles until the board or its scene goes, and Play
      // takes over.
      hurry = false;
    }
    co_await NextFrame();
  }
}
