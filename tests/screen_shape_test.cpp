// The board and the menu on screens of every shape: wide ones as the game was made for, and
// phones held upright, where the canvas stands upright and everything is laid out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "ads/adapters/InterstitialBannerController.h"
#include "platform/ad_network.h"
#include "platform/assets.h"
#include "platform/headless/harness.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/BalloonGenerator.h"
#include "play/BoardLayout.h"
#include "play/GameController.h"
#include "play/ItemController.h"
#include "shell/ChildAge.h"
#include "shell/MainMenuController.h"
#include "tests/game_steps.h"
#include "tests/promo_steps.h"

using namespace engine;

namespace {

// A screen: its pixels and how many of them make one CSS pixel (a finger needs 48 of those).
struct Shape {
  const char* name;
  int width, height;
  float pixelsPerCss;
};
const Shape kShapes[] = {
    {"16:9", 1920, 1080, 1},
    {"4:3", 1440, 1080, 1},
    {"20:9", 2400, 1080, 1},
    {"9:16", 1080, 1920, 3},
    {"9:19.5", 1170, 2535, 3},
    // A phone of 390 × 844 CSS pixels turned on its side: the wide layout, at its smallest.
    {"phone on its side", 2532, 1170, 3},
};

bool Upright(const Shape& s) {
  return s.height > s.width;
}

Rect Inset(Rect r, float by) {
  return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
}
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
         inner.x + inner.w <= outer.x + outer.w + 0.5f &&
         inner.y + inner.h <= outer.y + outer.h + 0.5f;
}
std::string Show(const Rect& r) {
  return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) +
         " " + std::to_string(static_cast<int>(r.w)) + "x" + std::to_string(static_cast<int>(r.h)) +
         ")";
}

// What a player sees of one board: every silhouette and every resting picture, as window
// pixels, by name.
struct Seen {
  std::string name;
  Rect rect;
};
std::vector<Seen> Pieces(Harness& game) {
  std::vector<Seen> out;
  auto* gc = GameController::current.get();
  if (!gc) {
    ADD_FAILURE() << "no board";
    return out;
  }
  for (auto& ref : gc->itemsObjects) {
    GameObject* slot = ref.get();
    if (!slot || !slot->activeInHierarchy()) continue;
    auto* item = slot->GetComponent<ItemController>();
    auto* image =
        item && item->itemImageObject ? item->itemImageObject->GetComponent<Image>() : nullptr;
    if (!image || !image->picture) {
      ADD_FAILURE() << slot->name << " shows no picture";
      continue;
    }
    std::string picture = image->picture->path;
    out.push_back({"item " + picture, game.engine().ScreenRectOf(*item->itemImageObject)});
    if (GameObject* stencil = item->stencilTransform.get())
      out.push_back({"silhouette " + picture, game.engine().ScreenRectOf(*stencil)});
  }
  return out;
}

// Every board of every pack, a few times over, on every shape: nothing overlaps, everything is
// inside the screen, every control takes a finger, and upright every picture is at least 22 %
// of the screen's width across.
TEST(ScreenShapes, BoardsFitEveryShape) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  for (const Shape& shape : kShapes) {
    game.resize(shape.width, shape.height);
    const Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    const float finger = 48 * shape.pixelsPerCss;
    for (const std::string& pack : ShippedPacks())
      for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(std::string(shape.name) + " " + pack + " board " + std::to_string(round));
        MainMenuController::globalPackName = pack;
        SceneManager::LoadScene(2);
        game.runFrames(2);
        ASSERT_EQ(SceneManager::activeSceneIndex(), 2);
        ASSERT_TRUE(GameController::current);
        auto seen = Pieces(game);
        ASSERT_GE(seen.size(), 6u);
        for (size_t i = 0; i < seen.size(); ++i) {
          EXPECT_TRUE(Inside(seen[i].rect, screen)) << seen[i].name << Show(seen[i].rect);
          if (Upright(shape)) EXPECT_GE(seen[i].rect.w, 0.22f * shape.width) << seen[i].name;
          for (size_t j = i + 1; j < seen.size(); ++j)
            EXPECT_FALSE(seen[i].rect.Overlaps(seen[j].rect))
                << seen[i].name << Show(seen[i].rect) << " / " << seen[j].name
                << Show(seen[j].rect);
        }
        std::vector<GameObject*> controls{
            game.find("HomeButton"), game.find("ButtonSaveScreenshot"), game.find("NextButton")};
        for (auto& ref : GameController::current->itemsObjects)
          if (ref->activeInHierarchy()) controls.push_back(ref.get());
        for (GameObject* control : controls) {
          ASSERT_TRUE(control);
          Rect r = game.engine().ScreenRectOf(*control);
          // The camera is the grown-ups', kept small and out of a child's way: on the smallest
          // wide screen it is below a child's finger, on purpose.
          const bool grownUps = control->name == "ButtonSaveScreenshot";
          EXPECT_GE(r.w, grownUps ? finger / 2 : finger) << control->name;
          EXPECT_GE(r.h, grownUps ? finger / 2 : finger) << control->name;
          EXPECT_TRUE(Inside(r, screen)) << control->name << Show(r);
          // The corner controls stay clear of the pictures.
          if (control->name != "NextButton" && control->name.rfind("Item", 0) != 0)
            for (auto& s : seen) EXPECT_FALSE(r.Overlaps(s.rect)) << control->name << s.name;
        }
      }
  }
}

// The plan alone, for the pictures of every age and many draws of each pack's pictures: areas
// apart (with the stray a stencil may take beyond its area), each inside the screen, the tray's
// slots apart and below the areas, and upright no silhouette in its own picture's column.
TEST(ScreenShapes, PlansForThreeToSixPictures) {
  for (const Shape& shape : kShapes) {
    Harness game({.width = shape.width, .height = shape.height});
    const Rect world = Camera::ScreenWorldRect();
    for (const std::string& pack : ShippedPacks()) {
      std::vector<Vec2> sizes;
      for (auto& path : Assets::ListPictures(std::string("Textures/Items/Items") + pack + "/"))
        if (auto size = Assets::PictureSize(path))
          sizes.push_back({static_cast<float>(size->first), static_cast<float>(size->second)});
      ASSERT_GE(sizes.size(), 6u);
      for (int age = ChildAge::kYoungest; age <= ChildAge::kOldest; ++age)
        for (int draw = 0; draw < 30; ++draw) {
          const int n = ChildAge::PicturesFor(age);
          SCOPED_TRACE(std::string(shape.name) + " " + pack + " age " + std::to_string(age) + ", " +
                       std::to_string(n) + " pictures, draw " + std::to_string(draw));
          std::vector<Vec2> pictures, left = sizes;
          unsigned r = 2654435761u * (draw + 1) + n;
          for (int k = 0; k < n; ++k) {
            r = r * 1103515245u + 12345u;
            size_t at = (r >> 8) % left.size();
            pictures.push_back(left[at]);
            left.erase(left.begin() + static_cast<long>(at));
          }
          auto plan = BoardLayout::Plan(world, pictures);
          ASSERT_EQ(plan.size(), static_cast<size_t>(n));
          std::vector<Rect> areas, trays;
          for (int k = 0; k < n; ++k) {
            const auto& s = plan[k];
            Vec2 shown{pictures[k].x * s.carriedScale, pictures[k].y * s.carriedScale};
            // A stencil strays up to the level's offset (10 of the area's units) past its area.
            float stray = 10 * s.carriedScale;
            Rect area{s.areaCentre.x - s.areaSize.x / 2 - stray,
                      s.areaCentre.y - s.areaSize.y / 2 - stray, s.areaSize.x + 2 * stray,
                      s.areaSize.y + 2 * stray};
            EXPECT_TRUE(Inside(area, world)) << k << Show(area);
            Rect tray{s.item.x - s.itemSize.x / 2, s.item.y - s.itemSize.y / 2, s.itemSize.x,
                      s.itemSize.y};
            EXPECT_TRUE(Inside(tray, world)) << k << Show(tray);
            if (Upright(shape)) {
              EXPECT_GE(shown.x, 0.22f * world.w) << k;
              EXPECT_EQ(s.restScale, s.carriedScale);
              EXPECT_LE(shown.x, s.areaSize.x + 0.5f);
              EXPECT_LE(shown.y, s.areaSize.y + 0.5f);
              // A silhouette straight above its own picture gives the match away: wherever in
              // its area it lands, it stands in other columns than its picture.
              EXPECT_TRUE(area.x >= tray.x + tray.w || tray.x >= area.x + area.w)
                  << "silhouette " << k << Show(area) << " over its picture " << Show(tray);
            }
            // (The wide board's rows of areas touch; its stencils are checked apart on the boards.)
            if (Upright(shape))
              for (const Rect& a : areas) EXPECT_FALSE(a.Overlaps(area)) << k;
            for (const Rect& t : trays) EXPECT_FALSE(t.Overlaps(tray)) << k;
            areas.push_back(area);
            trays.push_back(tray);
          }
          for (const Rect& a : areas)
            for (const Rect& t : trays) EXPECT_FALSE(a.Overlaps(t));
        }
    }
  }
}

}  // namespace

namespace {

// A child places two pictures, the phone turns upright, and the board goes on: the placed two
// stay on their silhouettes' places, the rest move into the tray, no new board is drawn, and
// the child finishes it there.
TEST(ScreenShapes, TurningThePhoneMidBoardKeepsTheBoard) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  MainMenuController::globalPackName = "Animals";
  SceneManager::LoadScene(2);
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
  game.runFrames(2);
  auto items = game.findAll<ItemController>();
  ASSERT_EQ(items.size(), 5u);
  std::vector<GameObject*> areas;
  for (auto* it : items) {
    ASSERT_TRUE(it->stencilTransform);
    areas.push_back(it->stencilTransform->parent());
  }
  for (int k : {0, 3}) {
    game.drag(&items[k]->gameObject(), items[k]->stencilTransform->position());
    game.runFor(1.5);  // its fun motion over
    ASSERT_TRUE(items[k]->InFunMode());
  }
  const long boards = Count(game.analyticsEvents(), "LoadScene:Game");

  for (const Shape& turned : {kShapes[4], kShapes[0], kShapes[3]}) {
    SCOPED_TRACE(turned.name);
    game.resize(turned.width, turned.height);
    game.runFrames(2);
    const Rect screen{0, 0, static_cast<float>(turned.width), static_cast<float>(turned.height)};
    for (size_t k = 0; k < items.size(); ++k) {
      Rect picture = game.engine().ScreenRectOf(*items[k]->itemImageObject);
      EXPECT_TRUE(Inside(picture, screen)) << k << Show(picture);
      if (Upright(turned)) EXPECT_GE(picture.w, 0.22f * turned.width) << k;
      if (!items[k]->InFunMode()) continue;
      // On its silhouette's place: inside its area, at the silhouette's size.
      Rect area = game.engine().ScreenRectOf(*areas[k]);
      EXPECT_TRUE(Inside(picture, Inset(area, -11 * areas[k]->lossyScale().x)))
          << k << Show(picture) << " in " << Show(area);
    }
    EXPECT_EQ(Count(game.analyticsEvents(), "LoadScene:Game"), boards);
  }
  // Upright now: the child drags the other three home with a finger.
  for (auto* it : items)
    if (!it->InFunMode()) {
      GameObject* stencil = it->stencilTransform.get();
      ASSERT_TRUE(stencil) << "an unplaced picture lost its silhouette";
      game.drag(&it->gameObject(), stencil->position());
      game.runFrames(2);
      EXPECT_TRUE(it->InFunMode());
    }
  ASSERT_TRUE(GameController::current && GameController::current->IsGameEnded());
  ASSERT_NE(game.find("NextButton"), nullptr);
  ASSERT_TRUE(game.runUntil([&] { return game.find("NextButton")->activeInHierarchy(); }, 10));
  Rect next = game.engine().ScreenRectOf(*game.find("NextButton"));
  EXPECT_TRUE(Inside(next, {0, 0, 1080, 1920})) << Show(next);
  EXPECT_EQ(Count(game.analyticsEvents(), "LoadScene:Game"), boards);
}

}  // namespace

namespace {

GameObject* CentredCard(Harness& game, float screenWidth) {
  GameObject* best = nullptr;
  float nearest = 1e9f;
  for (int i = 0; GameObject* card = game.find("PackButton" + std::to_string(i)); ++i) {
    Rect r = game.engine().ScreenRectOf(*card);
    float off = std::fabs(r.x + r.w / 2 - screenWidth / 2);
    if (off < nearest) nearest = off, best = card;
  }
  return best;
}

// A window is open, its card inside the screen, everything on it inside the card (its close
// control on the card's corner), every button on it large enough for a finger.
void ExpectFits(Harness& game, const std::string& name, const Rect& screen, float finger) {
  SCOPED_TRACE(name);
  GameObject* shade = game.find(name);
  ASSERT_TRUE(shade && shade->activeInHierarchy());
  GameObject* window = nullptr;
  for (size_t i = 0; i < shade->childCount() && !window; ++i)
    if (shade->child(i)->name == "Card") window = shade->child(i);
  ASSERT_TRUE(window);
  Rect windowRect = game.engine().ScreenRectOf(*window);
  EXPECT_TRUE(Inside(windowRect, screen)) << Show(windowRect);
  game.engine().ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (GameObject* up = go.parent(); up; up = up->parent())
      if (up == window) {
        Rect r = game.engine().ScreenRectOf(go);
        EXPECT_TRUE(Inside(r, go.name == "Close" ? screen : windowRect))
            << go.name << Show(r) << " in " << Show(windowRect);
        if (go.GetComponent<Button>()) {
          EXPECT_GE(r.w, finger) << go.name;
          EXPECT_GE(r.h, finger) << go.name;
        }
        break;
      }
  });
}

// The menu on every shape: its controls take a finger and stay inside the screen; upright the
// pack in the middle fills most of the width, and each arrow steps one card. The settings
// window fits the screen, its words inside its card.
TEST(ScreenShapes, TheMenuAndItsSettingsFitEveryShape) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Harness game({.width = shape.width, .height = shape.height});
    ASSERT_TRUE(RunToMenu(game));
    const Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    const float finger = 48 * shape.pixelsPerCss;
    GameObject* card = CentredCard(game, screen.w);
    ASSERT_TRUE(card);
    Rect cardRect = game.engine().ScreenRectOf(*card);
    EXPECT_TRUE(Inside(cardRect, screen)) << Show(cardRect);
    if (Upright(shape)) EXPECT_GE(cardRect.w, 0.7f * screen.w) << Show(cardRect);
    for (const char* name :
         {"LeftArrow", "RightArrow", "SettingsButton", "QuitButton", "MoreGamesLoop"}) {
      GameObject* control = game.find(name);
      ASSERT_TRUE(control) << name;
      Rect r = game.engine().ScreenRectOf(*control);
      EXPECT_GE(r.w, finger) << name;
      EXPECT_GE(r.h, finger) << name;
      EXPECT_TRUE(Inside(r, screen)) << name << Show(r);
      EXPECT_FALSE(r.Overlaps(cardRect)) << name;
    }
    Rect title = game.engine().ScreenRectOf(*game.find("MenuTitle"));
    EXPECT_FALSE(title.Overlaps(cardRect));

    if (Upright(shape)) {
      // The first pack is the first card a child sees; then one card per step, whichever way.
      EXPECT_EQ(card->name, "PackButton0");
      std::string first = card->name;
      game.tap(game.find("RightArrow"));
      game.runFor(0.5);
      GameObject* next = CentredCard(game, screen.w);
      EXPECT_EQ(next->name, "PackButton" + std::to_string(first.back() - '0' + 1));
      Rect r = game.engine().ScreenRectOf(*next);
      EXPECT_NEAR(r.x + r.w / 2, screen.w / 2, 2);
      game.tap(game.find("LeftArrow"));
      game.runFor(0.5);
      EXPECT_EQ(CentredCard(game, screen.w)->name, first);
    }

    game.tap(game.find("SettingsButton"));
    game.runFrames(3);
    ExpectFits(game, "SettingsPanel", screen, finger);
    // The quit window, and the sum behind the privacy link.
    game.tap(game.find("Close"));
    game.runFrames(3);
    game.tap(game.find("QuitButton"));
    game.runFrames(3);
    ExpectFits(game, "ExitWindow", screen, finger);
    game.tap(game.find("No"));
    game.runFrames(3);
    game.tap(game.find("SettingsButton"));
    game.runFrames(3);
    game.tap(game.find("PrivacyButton"));
    game.runFrames(3);
    ExpectFits(game, "CalculatorPanel", screen, finger);
  }
}

}  // namespace

// Turning the phone on the menu keeps the pack the child was looking at in view, and the
// arrows show only where more packs are.
TEST(ScreenShapes, TurningTheMenuKeepsThePackInViewAndArrowsOnlyWhereMorePacksAre) {
  const int wide = 2532, tall = 1170;  // a phone of 390 × 844 CSS pixels at scale 3
  Harness game({.width = wide, .height = tall});
  ASSERT_TRUE(RunToMenu(game));
  int packs = 0;
  while (game.find("PackButton" + std::to_string(packs))) ++packs;
  ASSERT_GE(packs, 4);
  auto card = [&](int i) { return game.find("PackButton" + std::to_string(i)); };
  // Wide, a card in view is whole inside both the scroller and the screen.
  auto inWideView = [&](int i) {
    Rect view = game.engine().ScreenRectOf(*game.find("PackScroller"));
    Rect screen{0, 0, static_cast<float>(wide), static_cast<float>(tall)};
    Rect r = game.engine().ScreenRectOf(*card(i));
    return Inside(r, view) && Inside(r, screen);
  };
  auto shown = [&](const char* arrow) { return game.find(arrow)->activeInHierarchy(); };
  auto turn = [&](int w, int h) {
    game.resize(w, h);
    game.runFrames(3);
  };
  auto step = [&](const char* arrow) {
    game.tap(game.find(arrow));
    game.runFor(0.5);
  };

  // The first packs in view; turned upright, the first one in the middle, nothing to its left.
  EXPECT_TRUE(inWideView(0));
  turn(tall, wide);
  EXPECT_EQ(CentredCard(game, tall), card(0));
  EXPECT_FALSE(shown("LeftArrow"));
  EXPECT_TRUE(shown("RightArrow"));
  // Two packs on, upright, and turned wide: that pack in view, and packs both ways.
  step("RightArrow");
  step("RightArrow");
  ASSERT_EQ(CentredCard(game, tall), card(2));
  turn(wide, tall);
  EXPECT_TRUE(inWideView(2));
  EXPECT_TRUE(shown("LeftArrow"));
  EXPECT_TRUE(shown("RightArrow"));
  // Wide to the far end, then upright: the last pack in the middle, no arrow beyond it.
  for (int i = 0; i < packs && shown("RightArrow"); ++i) step("RightArrow");
  EXPECT_TRUE(inWideView(packs - 1));
  turn(tall, wide);
  EXPECT_EQ(CentredCard(game, tall), card(packs - 1));
  EXPECT_TRUE(shown("LeftArrow"));
  EXPECT_FALSE(shown("RightArrow"));
}

// The goodbye screen's one control, for the grown-up: a finger's height on every shape, inside
// the window, and nothing of the night sky drawn over it.
TEST(ScreenShapes, TheGoodbyesGrownUpButtonTakesAFingerWithNothingOverIt) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    Harness game({.width = shape.width, .height = shape.height});
    PlayerPrefs::SetInt("PlayLimitMinutes", 1);
    ASSERT_TRUE(RunToMenu(game));
    game.runFor(62);
    GameObject* goodbye = game.find("GoodbyeScreen");
    ASSERT_TRUE(goodbye && goodbye->activeInHierarchy());
    GameObject* button = game.find("GrownUpButton");
    const Rect r = game.engine().ScreenRectOf(*button);
    const Rect screen{0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)};
    EXPECT_GE(r.h, 48 * shape.pixelsPerCss) << Show(r);
    EXPECT_TRUE(Inside(r, screen)) << Show(r);
    game.engine().ForEachObject([&](GameObject& go) {
      if (!go.activeInHierarchy() || &go == goodbye) return;
      bool onSky = false, onButton = false;
      for (GameObject* up = go.parent(); up; up = up->parent()) {
        onSky |= up == goodbye;
        onButton |= up == button;
      }
      if (!onSky || onButton || &go == button) return;
      if (!go.GetComponent<Image>() && !go.GetComponent<Text>()) return;
      EXPECT_FALSE(game.engine().ScreenRectOf(go).Overlaps(r)) << go.name << " over the button";
    });
  }
}

namespace {

// A phone keeps a panel picture at fewer pixels than its file has; its card is still drawn
// whole: round corners as large as the file's, the edges and the middle between them.
TEST(ScreenShapes, ASlicedCardKeptAtFewerPixelsDrawsItsMiddle) {
  Harness game;
  auto picture = std::make_shared<Picture>();
  picture->width = picture->height = 107;  // a 256-pixel panel kept at 0.42
  picture->fileWidth = picture->fileHeight = 256;
  picture->rgba.assign(size_t{107} * 107 * 4, 255);
  auto& card = GameObject::Create("Card").AddComponent<Image>();
  card.picture = picture;
  card.type = ImageType::Sliced;
  card.border = {64, 64, 64, 64};
  const float scale = 0.42f;  // window pixels per reference pixel
  auto pieces = card.Slices({0, 0, 430, 300}, scale);
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_NEAR(pieces[0].screen.w, 64 * scale, 1);            // a corner
  EXPECT_NEAR(pieces[4].screen.w, 430 - 2 * 64 * scale, 1);  // the middle
  EXPECT_NEAR(pieces[4].screen.h, 300 - 2 * 64 * scale, 1);
  EXPECT_NEAR(pieces[4].picture->width, 107 - 2 * std::lround(64 * 107 / 256.f), 0);
}

}  // namespace

namespace {
// Plays on in real time until `until` holds (frames of a quarter second: the minute's wait for
// the first interstitial of a run is long).
bool PassUntil(Harness& game, double seconds, const std::function<bool()>& until) {
  const double end = Time::realtimeSinceStartup() + seconds;
  while (!until()) {
    if (Time::realtimeSinceStartup() >= end) return false;
    game.frame(0.25);
  }
  return true;
}

// The close control (and, on the house interstitial, the button that opens its link) inside
// the window and large enough for a finger.
void ExpectReachable(Harness& game, const std::vector<GameObject*>& controls, int width, int height,
                     float pixelsPerCss) {
  const Rect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (GameObject* control : controls) {
    ASSERT_TRUE(control);
    Rect r = game.engine().ScreenRectOf(*control);
    EXPECT_TRUE(Inside(r, screen)) << control->name << Show(r);
    EXPECT_GE(std::min(r.w, r.h), 48 * pixelsPerCss) << control->name << Show(r);
  }
}
}  // namespace

// A full-screen ad opened in a window of each shape, upright ones held so from the start: laid
// out for that window from its first frame and again when it turns, its close control inside
// and large enough for a finger, and a tap on it gives the board back.
TEST(ScreenShapes, FullScreenAdsFitTheWindowTheyOpenInAndCloseUnderAFinger) {
  promo_test::DataDir house;  // the feed's house interstitial cached, and its order: ours first
  promo_test::SeedCache(house.path);
  struct Kind {
    const char* name;
    bool house;
  } kinds[] = {{"the network's test interstitial", false}, {"the house interstitial", true}};
  for (const Kind& kind : kinds)
    for (const Shape& shape : kShapes) {
      SCOPED_TRACE(std::string(kind.name) + " at " + shape.name);
      promo_test::DataDir fresh;
      Harness game({.dataDir = kind.house ? house.path : fresh.path,
                    .width = shape.width,
                    .height = shape.height});
      promo_test::StartOffline(game);  // a first run long ago: the plain interval
      auto adUp = [&] {
        return kind.house ? game.find<InterstitialBannerController>() != nullptr
                          : AdNetwork::FullScreenShown();
      };
      // The first interstitial of a run comes a minute after start, at the next board.
      game.runFor(0.5);
      PassUntil(game, 61, [] { return false; });
      game.tap(game.find("PackButton0"));
      ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
      ASSERT_TRUE(game.runUntil(adUp, 5)) << "no interstitial at the board's start";
      game.frame();
      GameObject* close =
          kind.house ? game.find("InterstitialClose") : game.find("AdCreative")->Find("Close");
      std::vector<GameObject*> controls{close};
      if (kind.house) controls.push_back(game.find("InterstitialOpen"));
      ExpectReachable(game, controls, shape.width, shape.height, shape.pixelsPerCss);
      game.resize(shape.height, shape.width);  // turned while it is up
      game.runFrames(2);
      ExpectReachable(game, controls, shape.height, shape.width, shape.pixelsPerCss);
      game.resize(shape.width, shape.height);
      game.runFrames(2);

      // Once it may be closed (the house one after its delay), a finger on the X.
      ASSERT_TRUE(PassUntil(game, 5, [&] {
        return kind.house ? close->activeInHierarchy() : AdNetwork::CloseControl() != nullptr;
      }));
      game.runFor(1);
      ExpectReachable(game, controls, shape.width, shape.height, shape.pixelsPerCss);
      Vec2 at = game.screenOf(*close);
      game.press(at, 1);
      game.frame();
      game.release(at, 1);
      game.runFrames(2);
      EXPECT_FALSE(adUp()) << "the X did not close it";
      ItemController* item = nullptr;
      for (auto& ref : GameController::current->itemsObjects)
        if (ref->activeInHierarchy() && !item) item = ref->GetComponent<ItemController>();
      ASSERT_TRUE(item);
      game.drag(&item->gameObject(), item->stencilTransform->position());
      game.runFrames(2);
      EXPECT_TRUE(item->InFunMode()) << "the board did not take the picture home";
    }
}
