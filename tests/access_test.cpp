// Every child can play: drops forgiven as a child lets go, on a phone as on a desktop; a board
// played by taps alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/animation.h"
#include "platform/headless/harness.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/BalloonController.h"
#include "play/GameController.h"
#include "play/HelpHandController.h"
#include "play/ItemController.h"
#include "shell/AccessSettings.h"
#include "shell/ChildAge.h"
#include "shell/MainMenuController.h"
#include "shell/ParentsPanel.h"
#include "tests/game_steps.h"

using namespace engine;

namespace {

// A phone's page upright (390 × 844 CSS pixels at 3 pixels each) and a laptop's window.
struct ScreenOf {
  const char* name;
  int width, height;
  float pixelsPerPoint;
};
constexpr ScreenOf kPhone{"phone 390x844 @3", 1170, 2532, 3};
constexpr ScreenOf kLaptop{"desktop 1280x800", 1280, 800, 1};

// Points (CSS pixels) per millimetre on a phone: 160 to the inch, as phones lay pages out.
constexpr float kPointsPerMm = 160 / 25.4f;

// The game as shipped on that screen, a board of animals open for a child of `age`.
struct Board {
  // `settings` runs on the menu, as a grown-up sets the corner's switches before the board.
  Board(ScreenOf screen, int age, const std::function<void()>& settings = {})
      : game({.width = screen.width,
              .height = screen.height,
              .pixelsPerPoint = screen.pixelsPerPoint}) {
    ok = RunToMenu(game);
    ChildAge::Set(age);
    if (settings) settings();
    MainMenuController::globalPackName = "Animals";
    SceneManager::LoadScene(2);
    ok = ok && game.runUntil(
                   [] { return SceneManager::activeSceneIndex() == 2 && GameController::current; });
    game.runFrames(2);
  }
  std::vector<ItemController*> items() {
    std::vector<ItemController*> out;
    for (auto* it : game.findAll<ItemController>())
      if (it->gameObject().activeInHierarchy()) out.push_back(it);
    return out;
  }
  Harness game;
  bool ok = false;
};

// ------------------------------------------------------------------ forgiving drops

// A picture let go beside its silhouette, towards the middle of the screen, by a share of the
// silhouette's width or by millimetres on the screen: taken where the drop still means it.
TEST(ForgivingDrops, APictureLetGoBesideItsSilhouetteIsTakenWhereItStillMeansIt) {
  struct Row {
    ScreenOf screen;
    float share, mm;  // the offset: a share of the silhouette's width, else millimetres
    bool takenAt2, takenAt5;
  };
  const Row rows[] = {
      // Half the silhouette covered is taken at every age, on the phone as on the desktop.
      {kPhone, 0.5f, 0, true, true},
      {kLaptop, 0.5f, 0, true, true},
      // Nearer than a five-year-old's fingertip (8 mm).
      {kPhone, 0, 7, true, true},
      // Within a two-year-old's fingertip (12 mm), not a five-year-old's.
      {kPhone, 0, 11, true, false},
      // Beyond every fingertip, the silhouette hardly covered.
      {kPhone, 0, 15, false, false},
      // On the desktop's larger silhouettes a third covered is enough for a two-year-old only.
      {kLaptop, 0.65f, 0, true, false},
      {kLaptop, 0.85f, 0, false, false},
  };
  for (const Row& row : rows) {
    for (int age : {2, 5}) {
      SCOPED_TRACE(std::string(row.screen.name) + ", age " + std::to_string(age) + ", offset " +
                   (row.share > 0 ? std::to_string(row.share) + " of the width"
                                  : std::to_string(row.mm) + " mm"));
      Board b(row.screen, age);
      ASSERT_TRUE(b.ok);
      ItemController& it = *b.items().at(0);
      GameObject& shadow = *it.stencilTransform;
      const float pointsPerUnit = Camera::Scale() / row.screen.pixelsPerPoint;
      const float widthPoints = shadow.worldRect().w * pointsPerUnit;
      // The rows are chosen for silhouettes of the size these screens show.
      if (row.screen.pixelsPerPoint > 1)
        ASSERT_TRUE(widthPoints > 60 && widthPoints < 125) << widthPoints << " points across";
      else
        ASSERT_TRUE(widthPoints > 150 && widthPoints < 260) << widthPoints << " points across";
      const float offset =
          row.share > 0 ? row.share * shadow.worldRect().w : row.mm * kPointsPerMm / pointsPerUnit;
      Vec3 target = shadow.position();
      const float towardsMiddle = target.x > 0 ? -1.f : 1.f;
      // The finger carries the picture up and left of itself by the item's offset.
      Vec3 release{target.x + towardsMiddle * offset + it.offset, target.y - it.offset, 0};
      b.game.drag(&it.gameObject(), release);
      b.game.runFrames(2);
      EXPECT_EQ(it.InFunMode(), age == 2 ? row.takenAt2 : row.takenAt5);
    }
  }
}

// ------------------------------------------------------------------ taps only

bool BalloonsRise(Harness& game) {
  return !game.findAll<BalloonController>().empty();
}

// A whole board played with taps alone, on the phone upright and on the desktop: a picture
// tapped lifts and glows, a tap on a wrong silhouette is a wrong drop, a tap on open board puts
// it down, a tap on its own silhouette sends it there. Balloons, then the next board.
TEST(TapToPlace, AWholeBoardPlayedByTapsEndsInBalloonsAndTheNextBoard) {
  for (ScreenOf screen : {kPhone, kLaptop}) {
    SCOPED_TRACE(screen.name);
    Board b(screen, 0);
    ASSERT_TRUE(b.ok);
    Harness& game = b.game;
    auto items = b.items();
    ASSERT_GE(items.size(), 2u);
    auto glowing = [](ItemController& it) {
      auto* glow = it.gameObject().Find("Glow");
      return glow && glow->activeInHierarchy();
    };

    ItemController& first = *items[0];
    const Vec3 rest = first.gameObject().position();
    game.tap(&first.gameObject());
    EXPECT_TRUE(glowing(first));
    EXPECT_EQ(first.gameObject().position(), rest);  // lifted where it rests
    // Another picture's silhouette: it shakes with the wrong sound, the picture stays.
    const long wrongBefore = Count(game.sounds(), "Sounds/carWheel01");
    game.tapAt(game.screenOf(items[1]->stencilTransform->position()));
    game.runFrames(30);
    EXPECT_FALSE(first.InFunMode());
    EXPECT_FALSE(glowing(first));
    EXPECT_EQ(Count(game.sounds(), "Sounds/carWheel01"), wrongBefore + 1);
    // Lifted again, and put down on open board (the screen's middle edge, far from all).
    game.tap(&first.gameObject());
    EXPECT_TRUE(glowing(first));
    game.tapAt({4, static_cast<float>(Screen::height()) / 2});
    EXPECT_FALSE(glowing(first));
    EXPECT_FALSE(first.InFunMode());

    for (ItemController* it : items) {
      game.tap(&it->gameObject());
      game.tapAt(game.screenOf(it->stencilTransform->position()));
      // It flies there and is placed, as by a drop.
      ASSERT_TRUE(game.runUntil([&] { return it->InFunMode(); }, 2));
    }
    EXPECT_TRUE(game.runUntil([&] { return BalloonsRise(game); }, 3));
    const long boards = Count(game.analyticsEvents(), "LoadScene:Game");
    EXPECT_TRUE(game.runUntil(
        [&] { return Count(game.analyticsEvents(), "LoadScene:Game") == boards + 1; }, 20));
  }
}

// ------------------------------------------------------------------ a board at rest

// How often the hint glides from a picture to its silhouette, frame by frame, over `seconds`:
// each time the hand shows whole again after being hidden or faded.
int HintTrips(Harness& game, double seconds, double* firstAt = nullptr) {
  int trips = 0;
  bool was = false;
  const double start = Time::time();
  for (double end = Time::realtimeSinceStartup() + seconds; Time::realtimeSinceStartup() < end;) {
    game.frame();
    auto* hand = HelpHandController::current.get();
    auto* image = hand ? hand->GetComponent<Image>() : nullptr;
    const bool whole = image && image->enabled() && hand->_handImg->color.a >= 0.99f;
    const bool faded = !image || !image->enabled() || hand->_handImg->color.a < 0.5f;
    if (whole && !was) {
      if (trips++ == 0 && firstAt) *firstAt = Time::time() - start;
      was = true;
    }
    if (faded) was = false;
  }
  return trips;
}

// Left alone, a board shows the hint three times from five seconds on and then rests: the
// hand waits, nothing moves, and the game asks for no frame until a touch. After a touch the
// hint comes back five seconds later.
TEST(BoardAtRest, TheHintGlidesThreeTimesAndThenTheBoardAsksForNoFrame) {
  Board b(kLaptop, 0);
  ASSERT_TRUE(b.ok);
  Harness& game = b.game;
  double firstAt = 0;
  EXPECT_EQ(HintTrips(game, 20, &firstAt), 3);
  EXPECT_NEAR(firstAt, 5, 0.2);
  // A minute after the board opened, it rests: the hand is away and nothing is due.
  game.rest(40);
  EXPECT_FALSE(HelpHandController::current->GetComponent<Image>()->enabled());
  EXPECT_LE(game.rest(10), 1) << "a resting board should need no frame";
  EXPECT_EQ(game.engine().SecondsUntilNeeded(), std::numeric_limits<double>::infinity());
  // A touch: the hint is due again five seconds later.
  game.tap(&b.items().at(0)->gameObject());
  EXPECT_EQ(HintTrips(game, 12, &firstAt), 3);
  EXPECT_NEAR(firstAt, 5, 0.2);
}

// ------------------------------------------------------------------ keys and one switch

// The picture or silhouette the keys' highlight is over now, or null: the highlight is an
// outline of its shape, just behind it.
GameObject* Highlighted(Board& b) {
  GameObject* h = b.game.find("KeyHighlight");
  if (!h || !h->activeInHierarchy()) return nullptr;
  for (ItemController* it : b.items())
    if (!it->InFunMode() && PlaneDistance(it->itemImageObject->position(), h->position()) < 0.5f)
      return &it->gameObject();
  for (auto& ref : GameController::current->stencilObjects)
    if (GameObject* s = ref.get(); s && !s->destroyed() && s->activeInHierarchy() &&
                                   PlaneDistance(s->position(), h->position()) < 0.5f)
      return s;
  return nullptr;
}

bool Picked(ItemController& it) {
  auto* glow = it.gameObject().Find("Glow");
  return glow && glow->activeInHierarchy();
}

void ExpectBalloonsAndTheNextBoard(Harness& game) {
  const long boards = Count(game.analyticsEvents(), "LoadScene:Game");
  EXPECT_TRUE(game.runUntil([&] { return BalloonsRise(game); }, 3));
  EXPECT_TRUE(game.runUntil(
      [&] { return Count(game.analyticsEvents(), "LoadScene:Game") == boards + 1; }, 20));
}

// A whole board by keys alone: Tab moves the highlight over the pictures, Space lifts one,
// then Tab moves it over the silhouettes and Enter places it (a wrong one shakes).
TEST(BoardKeys, AWholeBoardPlayedByKeysEndsInBalloonsAndTheNextBoard) {
  for (ScreenOf screen : {kLaptop, kPhone}) {
    SCOPED_TRACE(screen.name);
    Board b(screen, 0);
    ASSERT_TRUE(b.ok);
    Harness& game = b.game;
    EXPECT_EQ(Highlighted(b), nullptr) << "no highlight before the first key";
    game.key(Key::Tab);
    ASSERT_NE(Highlighted(b), nullptr);
    bool wrongTried = false;
    for (int placed = 0; placed < 12 && !GameController::current->IsGameEnded(); ++placed) {
      // Onto a picture: Tab (or an arrow) until the highlight is over one, then Space.
      GameObject* on = Highlighted(b);
      ASSERT_NE(on, nullptr);
      ItemController& it = *on->GetComponent<ItemController>();
      game.key(Key::Space);
      ASSERT_TRUE(Picked(it));
      // Once, a wrong silhouette: it shakes, and the highlight is back on the picture.
      if (!wrongTried && b.items().size() > 1) {
        for (int i = 0; i < 12 && Highlighted(b) == it.stencilTransform.get(); ++i)
          game.key(Key::Right);
        const long wrong = Count(game.sounds(), "Sounds/carWheel01");
        game.key(Key::Enter);
        EXPECT_EQ(Count(game.sounds(), "Sounds/carWheel01"), wrong + 1);
        EXPECT_FALSE(Picked(it));
        EXPECT_EQ(Highlighted(b), &it.gameObject());
        game.key(Key::Space);
        ASSERT_TRUE(Picked(it));
        wrongTried = true;
      }
      for (int i = 0; i < 12 && Highlighted(b) != it.stencilTransform.get(); ++i)
        game.key(Key::Tab);
      ASSERT_EQ(Highlighted(b), it.stencilTransform.get());
      game.key(Key::Enter);
      ASSERT_TRUE(game.runUntil([&] { return it.InFunMode(); }, 2));
      game.runFrames(2);
    }
    EXPECT_TRUE(wrongTried);
    ExpectBalloonsAndTheNextBoard(game);
  }
}

// One switch: the highlight steps by itself every 1.5 s, and the one key picks and places.
// The child waits for the highlight and presses; nothing else.
TEST(BoardKeys, AWholeBoardPlayedByOneSwitchEndsInBalloonsAndTheNextBoard) {
  Board b(kPhone, 0, [] { AccessSettings::SetOneSwitch(true); });
  ASSERT_TRUE(b.ok);
  Harness& game = b.game;
  ASSERT_NE(Highlighted(b), nullptr) << "the highlight shows at once in one-switch mode";
  // It steps on its own, a place every 1.5 s.
  GameObject* first = Highlighted(b);
  game.runFor(1.4);
  EXPECT_EQ(Highlighted(b), first);
  game.runFor(0.2);
  EXPECT_NE(Highlighted(b), first);
  for (ItemController* it : b.items()) {
    ASSERT_TRUE(game.runUntil([&] { return Highlighted(b) == &it->gameObject(); }, 15));
    game.key(Key::Space);
    ASSERT_TRUE(Picked(*it));
    ASSERT_TRUE(game.runUntil([&] { return Highlighted(b) == it->stencilTransform.get(); }, 15));
    game.key(Key::Space);
    ASSERT_TRUE(game.runUntil([&] { return it->InFunMode(); }, 2));
  }
  ExpectBalloonsAndTheNextBoard(game);
}

// ------------------------------------------------------------------ calm motion

// Frame by frame, whether a value that leaves `rest` ever crosses to its other side: a bounce
// past where it settles.
struct Overshoot {
  float rest;
  int side = 0;
  bool crossed = false;
  void See(float v) {
    const float d = v - rest;
    if (std::fabs(d) < 1e-3f) return;
    const int now = d > 0 ? 1 : -1;
    if (side != 0 && now != side) crossed = true;
    side = now;
  }
};

// With calm motion on, a picture flies home on a tap without passing its silhouette, and
// every fun motion of a placed picture moves away from rest and back without passing it; a
// wrong silhouette sways without a flush of colour; fewer balloons rise; the hint shows its
// path once a rest.
TEST(CalmMotion, NothingOvershootsNothingFlashesAndTheHintShowsOnceARest) {
  Board b(kLaptop, 0, [] { AccessSettings::SetCalmMotion(true); });
  ASSERT_TRUE(b.ok);
  Harness& game = b.game;

  EXPECT_EQ(HintTrips(game, 20), 1);

  auto items = b.items();
  ASSERT_GE(items.size(), 2u);
  // A wrong silhouette: it sways, its colour stays.
  ItemController& first = *items[0];
  GameObject& other = *items[1]->stencilTransform;
  const Color shadow = other.GetComponent<Image>()->color;
  game.tap(&first.gameObject());
  game.tapAt(game.screenOf(other.position()));
  bool flushed = false;
  for (int i = 0; i < 60; ++i) {
    game.frame();
    const Color now = other.GetComponent<Image>()->color;
    flushed = flushed || now.r != shadow.r || now.g != shadow.g || now.b != shadow.b;
  }
  EXPECT_FALSE(flushed);
  auto flyHome = [&](ItemController* it) {
    game.tap(&it->gameObject());
    Vec3 to = it->stencilTransform->position();
    Vec3 from = it->gameObject().position();
    Overshoot x{to.x}, y{to.y};
    x.See(from.x);
    y.See(from.y);
    game.tapAt(game.screenOf(to));
    while (!it->InFunMode()) {
      game.frame();
      x.See(it->gameObject().position().x);
      y.See(it->gameObject().position().y);
    }
    EXPECT_FALSE(x.crossed || y.crossed) << "the flight home passed the silhouette";
  };
  for (size_t k = 0; k + 1 < items.size(); ++k) flyHome(items[k]);
  // Pressed again and again: each fun motion leaves rest and comes back, never past it.
  ItemController& toy = *items[0];
  GameObject& picture = toy.gameObject();
  const Vec3 restAt = picture.localPosition;
  for (int press = 0; press < 12; ++press) {
    game.tap(&picture);
    Overshoot sx{1}, sy{1}, px{restAt.x}, py{restAt.y}, rot{0};
    for (int i = 0; i < 90; ++i) {
      sx.See(picture.localScale.x);
      sy.See(picture.localScale.y);
      px.See(picture.localPosition.x);
      py.See(picture.localPosition.y);
      rot.See(picture.localRotation);
      game.frame();
    }
    SCOPED_TRACE(toy.GetComponent<Animator>()->playing());
    EXPECT_FALSE(sx.crossed || sy.crossed || px.crossed || py.crossed || rot.crossed)
        << "press " << press;
  }
  // The last one home: half the balloons of a lively board.
  flyHome(items.back());
  int most = 0;
  for (int i = 0; i < 60 * 6; ++i) {
    game.frame();
    most = std::max(most, static_cast<int>(game.findAll<BalloonController>().size()));
  }
  EXPECT_GT(most, 0);
  EXPECT_LE(most, 4);
}

// ------------------------------------------------------------------ the grown-ups' switches

// In the grown-ups' corner (behind the sum) a grown-up switches calm motion and one-switch
// play on: each switch lights, is kept, and the next board plays that way; pressed again, off.
TEST(AccessSwitches, TheGrownUpsCornerSwitchesCalmMotionAndOneSwitch) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  game.tap(game.find("SettingsButton"));
  game.tap(game.find("ParentsButton"));
  AnswerAdultCheck(game);
  ASSERT_TRUE(game.find("ParentsPanel")->activeInHierarchy());
  auto lit = [&](const char* name) {
    return game.find(name)->GetComponent<Image>()->color.g == ParentsPanel::kChosen.g;
  };
  for (auto [name, caption] :
       {std::pair{"CalmMotion", "Calm motion"}, {"OneSwitch", "One switch"}}) {
    SCOPED_TRACE(name);
    GameObject* button = game.find(name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Find("Text")->GetComponent<Text>()->text, caption);
    EXPECT_FALSE(lit(name));
    game.tap(button);
    EXPECT_TRUE(lit(name));
    game.tap(button);
    EXPECT_FALSE(lit(name));
    game.tap(button);
    EXPECT_TRUE(lit(name));
  }
  EXPECT_TRUE(AccessSettings::CalmMotion());
  EXPECT_TRUE(AccessSettings::OneSwitch());
  MainMenuController::globalPackName = "Animals";
  SceneManager::LoadScene(2);
  ASSERT_TRUE(game.runUntil(
      [] { return SceneManager::activeSceneIndex() == 2 && GameController::current; }));
  game.runFrames(2);
  GameObject* highlight = game.find("KeyHighlight");
  EXPECT_TRUE(highlight && highlight->activeInHierarchy()) << "one switch: the highlight shows";
  EXPECT_EQ(HintTrips(game, 20), 1) << "calm: the hint once a rest";
}

// ------------------------------------------------------------------ the menu by keys

// The button the menu's key frame is over, or null.
GameObject* Framed(Harness& game) {
  GameObject* frame = game.find("KeyFocusFrame");
  if (!frame || !frame->activeInHierarchy()) return nullptr;
  GameObject* best = nullptr;
  for (Button* b : game.findAll<Button>())
    if (b->gameObject().activeInHierarchy() &&
        PlaneDistance(b->gameObject().position(), frame->position()) < 1 &&
        (!best || b->gameObject().path().size() > best->path().size()))
      best = &b->gameObject();
  return best;
}

// Tab until the frame is on `name` (a part of its path), at most a lap of the buttons.
bool TabTo(Harness& game, const std::string& name) {
  for (int i = 0; i < 40; ++i) {
    if (GameObject* on = Framed(game); on && on->path().find(name) != std::string::npos)
      return true;
    game.key(Key::Tab);
  }
  return false;
}

// The menu by keys: Tab moves a frame over the buttons; with the settings open it stays in
// the settings' window; Enter presses; a pack card pressed so opens its board.
TEST(KeyFocus, TheMenuAndItsWindowsAnswerTabAndEnter) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_EQ(Framed(game), nullptr);
  game.key(Key::Tab);
  ASSERT_NE(Framed(game), nullptr);
  ASSERT_TRUE(TabTo(game, "SettingsButton"));
  game.key(Key::Enter);
  game.runFrames(2);
  GameObject* settings = game.find("SettingsPanel");
  ASSERT_TRUE(settings && settings->activeInHierarchy());
  // A lap of Tab stays inside the open window.
  for (int i = 0; i < 12; ++i) {
    game.key(Key::Tab);
    GameObject* on = Framed(game);
    ASSERT_NE(on, nullptr);
    EXPECT_NE(on->path().find("SettingsPanel"), std::string::npos) << on->path();
  }
  ASSERT_TRUE(TabTo(game, "SettingsPanel/Card/Close"));
  game.key(Key::Space);
  game.runFrames(2);
  EXPECT_FALSE(settings->activeInHierarchy());
  ASSERT_TRUE(TabTo(game, "PackButton"));
  game.key(Key::Enter);
  EXPECT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }, 10));
}

// The grown-ups' corner reached by keys alone: the settings and the turtle by Tab and Enter, the
// sum typed (a wrong digit taken back with Backspace) and confirmed with Enter.
TEST(KeyFocus, TheSumIsTypedWithDigitsBackspaceAndEnter) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  ASSERT_TRUE(TabTo(game, "SettingsButton"));
  game.key(Key::Enter);
  ASSERT_TRUE(TabTo(game, "ParentsButton"));
  game.key(Key::Enter);
  ASSERT_TRUE(AdultCheckOpen(game));
  int a = 0, b = 0;
  ASSERT_EQ(
      std::sscanf(game.find("TaskText")->GetComponent<Text>()->text.c_str(), "%d + %d =", &a, &b),
      2);
  const std::string sum = std::to_string(a + b);
  game.key(DigitKey((sum[0] - '0' + 1) % 10));  // a slip of the finger
  game.key(Key::Backspace);
  for (char d : sum) game.key(DigitKey(d - '0'));
  EXPECT_EQ(game.find("ResultPanelText")->GetComponent<Text>()->text, sum);
  game.key(Key::Enter);
  game.runFrames(2);
  EXPECT_FALSE(AdultCheckOpen(game));
  GameObject* corner = game.find("ParentsPanel");
  EXPECT_TRUE(corner && corner->activeInHierarchy());
}

}  // namespace
