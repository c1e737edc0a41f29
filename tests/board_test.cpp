// The board as a child plays it: the layout of a level, dragging items onto their silhouettes,
// the balloon celebration, the next and home buttons and the help hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/game.h"
#include "platform/animation.h"
#include "platform/bridge.h"
#include "platform/headless/harness.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/sdl/frontend.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "play/BalloonController.h"
#include "play/BalloonGenerator.h"
#include "play/BoardLayout.h"
#include "play/GameController.h"
#include "play/HelpHandController.h"
#include "play/ItemController.h"
#include "play/SeenPictures.h"
#include "play/StencilController.h"
#include "shell/GlobalController.h"
#include "shell/MainMenuController.h"
#include "tests/game_steps.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The game's assets plus packs of our own: "Tiny" holds exactly five animals, "Short" three,
// "Narrow" and "Wide" five plain pictures 40 px narrower / wider than the upper areas; "Stray"
// five animals and files that are no pictures, "Broken" five animals and three pictures that
// cannot be read, "Unreadable" nothing that can be shown.
class PackFixture {
 public:
  PackFixture() {
    std::string t = (fs::temp_directory_path() / "sm-board-XXXXXX").string();
    root_ = mkdtemp(t.data());
    fs::path src = SM_SOURCE_ASSETS;
    LinkAllBut(src, root_, "Textures");
    LinkAllBut(src / "Textures", root_ / "Textures", "Items", "Backgrounds");
    LinkAllBut(src / "Textures/Items", root_ / "Textures/Items");
    LinkAllBut(src / "Textures/Backgrounds", root_ / "Textures/Backgrounds");
    std::vector<fs::path> animals;
    for (auto& e : fs::directory_iterator(src / "Textures/Items/ItemsAnimals"))
      animals.push_back(e.path());
    std::sort(animals.begin(), animals.end());
    AddPack("Tiny", {animals.begin(), animals.begin() + 5});
    AddPack("Short", {animals.begin(), animals.begin() + 3});
    AddPack("Stray", {animals.begin(), animals.begin() + 5});
    AddPack("Broken", {animals.begin(), animals.begin() + 5});
    AddPack("Unreadable", {});
    AddPack("Dropped", {animals.begin() + 2, animals.begin() + 7}, false);
    std::ifstream lion(animals[0], std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(lion)), {});
    // A thumbnail cache and notes beside the pictures; a picture cut off after its header
    // (its size reads, its pixels do not) and files that are no picture at all.
    for (const char* pack : {"Stray", "Unreadable"}) {
      Write(pack, "notes.txt", "Drawn by Anna, 2024");
      Write(pack, "Thumbs.db", std::string(600, '\x7f'));
      Write(pack, ".DS_Store", std::string(300, '\0'));
    }
    for (const char* pack : {"Broken", "Unreadable"}) {
      Write(pack, "Cut.png", png.substr(0, png.size() / 3));
      Write(pack, "Noise.png", std::string(5000, 'x'));
      Write(pack, "Empty.jpg", "");
    }
  }
  ~PackFixture() { fs::remove_all(root_); }
  std::string root() const { return root_.string(); }

  void AddPack(const std::string& name, const std::vector<fs::path>& pictures,
               bool backgrounds = true) {
    fs::path dir = root_ / "Textures/Items" / ("Items" + name);
    fs::create_directories(dir);
    for (auto& p : pictures) fs::copy_file(p, dir / p.filename());
    if (backgrounds)
      fs::create_directory_symlink(
          fs::path(SM_SOURCE_ASSETS) / "Textures/Backgrounds/BackgroundAnimals",
          root_ / "Textures/Backgrounds" / ("Background" + name));
  }
  void Write(const std::string& pack, const std::string& file, const std::string& bytes) {
    std::ofstream(root_ / "Textures/Items" / ("Items" + pack) / file, std::ios::binary) << bytes;
  }
  void AddPlainPack(const std::string& name, int width, int height) {
    fs::path dir = root_ / "Textures/Items" / ("Items" + name);
    fs::create_directories(dir);
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.assign(static_cast<size_t>(width) * height * 4, 200);
    auto png = Assets::EncodePng(p);
    for (int i = 0; i < 5; ++i) {
      std::ofstream out(dir / ("P" + std::to_string(i) + ".png"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(png.data()),
                static_cast<std::streamsize>(png.size()));
    }
    fs::create_directory_symlink(
        fs::path(SM_SOURCE_ASSETS) / "Textures/Backgrounds/BackgroundAnimals",
        root_ / "Textures/Backgrounds" / ("Background" + name));
  }

 private:
  static void LinkAllBut(const fs::path& from, const fs::path& to, const std::string& skip1 = "",
                         const std::string& skip2 = "") {
    fs::create_directories(to);
    for (auto& e : fs::directory_iterator(from)) {
      auto name = e.path().filename().string();
      if (name == skip1 || name == skip2) continue;
      if (e.is_directory())
        fs::create_directory_symlink(e.path(), to / name);
      else
        fs::create_symlink(e.path(), to / name);
    }
  }
  fs::path root_;
};

PackFixture& Fixture() {
  static PackFixture fixture;
  return fixture;
}

// A game started as shipped, taken from the menu to a board of `pack`.
class Board {
 public:
  explicit Board(const std::string& pack = "Animals", std::uint64_t seed = 1,
                 std::string assets = Fixture().root(), bool drawn = false)
      : game(Options(seed, std::move(assets), drawn)) {
    if (drawn) {
      screen = MakeSdlFrontend({.headless = true, .width = 960, .height = 540});
      game.engine().SetFrontend(screen.get());
    }
    game.start([] { RegisterGame(); });
    ok = game.runUntil([] { return SceneManager::activeSceneIndex() == 1; });
    game.runFrames(2);
    MainMenuController::globalPackName = pack;
    SceneManager::LoadScene(2);
    ok = ok && game.runUntil(
                   [] { return SceneManager::activeSceneIndex() == 2 && GameController::current; });
  }

  GameController& gc() { return *GameController::current; }
  ItemController& item(int k) { return *gc().itemsObjects[k]->GetComponent<ItemController>(); }
  std::vector<ItemController*> visibleItems() {
    std::vector<ItemController*> out;
    for (auto& slot : gc().itemsObjects)
      if (slot->activeInHierarchy()) out.push_back(slot->GetComponent<ItemController>());
    return out;
  }
  PictureRef pictureOf(ItemController& it) {
    return it.itemImageObject->GetComponent<Image>()->picture;
  }
  // Drags an item onto its own silhouette with a finger.
  void place(ItemController& it, int id = 0) {
    game.drag(&it.gameObject(), it.stencilTransform->position(), 10, id);
  }
  void placeAll() {
    for (auto* it : visibleItems())
      if (!it->InFunMode()) place(*it);
  }
  long loads() { return Count(game.analyticsEvents(), "LoadScene:Game"); }
  long sounds(const std::string& clip) { return Count(game.sounds(), "Sounds/" + clip); }
  bool nextShown() {
    auto* next = game.find("NextButton");
    return next && next->activeInHierarchy();
  }
  bool handShown() {
    auto* hand = HelpHandController::current.get();
    return hand && hand->GetComponent<Image>()->enabled();
  }

  ~Board() {
    if (screen) game.engine().SetFrontend(nullptr);
  }
  // A pixel of the last drawn frame (a drawn board only), at a point of the board.
  std::array<int, 4> pixel(Vec3 world) {
    auto frame = screen->renderer().ReadPixels().value();
    Vec2 at = game.screenOf(world);
    const std::uint8_t* p =
        frame.rgba.data() +
        (static_cast<size_t>(at.y) * frame.width + static_cast<size_t>(at.x)) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

  Harness game;
  std::unique_ptr<Frontend> screen;
  bool ok = false;

 private:
  static HarnessOptions Options(std::uint64_t seed, std::string assets, bool drawn) {
    HarnessOptions o;
    o.seed = seed;
    o.assetsRoot = std::move(assets);
    if (drawn) {
      o.draw = true;
      o.width = 960;
      o.height = 540;
    }
    return o;
  }
};

// ------------------------------------------------------------------ layout

TEST(BoardLayout, DrawsDistinctPicturesAndMatchingSilhouettes) {
  struct Case {
    const char* pack;
    size_t packSize;
  };
  for (Case c : {Case{"Animals", 10}, Case{"Tiny", 5}}) {
    SCOPED_TRACE(c.pack);
    for (std::uint64_t seed : {1, 2, 3}) {
      Board b(c.pack, seed);
      ASSERT_TRUE(b.ok);
      std::set<std::string> pictures;
      std::set<GameObject*> stencils;
      for (auto* it : b.visibleItems()) {
        auto picture = b.pictureOf(*it);
        ASSERT_TRUE(picture);
        pictures.insert(picture->path);
        ASSERT_TRUE(it->stencilTransform);
        stencils.insert(it->stencilTransform.get());
        auto* silhouette = it->stencilTransform->GetComponent<Image>();
        EXPECT_EQ(silhouette->picture, picture);
        EXPECT_TRUE(silhouette->silhouette);
        EXPECT_EQ(silhouette->color.a, 1);  // one flat shape: nothing shows through
        EXPECT_EQ(it->stencilTransform->size().x, picture->layoutWidth());
        // The picture fits the item box with its proportions kept.
        float s = it->itemImageObject->localScale.x;
        EXPECT_FLOAT_EQ(s, std::min(kItemBox.x / picture->width, kItemBox.y / picture->height));
        EXPECT_FLOAT_EQ(it->itemImageObject->localScale.y, s);
      }
      EXPECT_EQ(pictures.size(), 5u);
      EXPECT_EQ(stencils.size(), 5u);
      if (c.packSize == 5) {
        std::set<std::string> all;
        for (auto& p : Assets::List("Textures/Items/ItemsTiny")) all.insert(p);
        std::set<std::string> shown;
        for (auto& p : pictures) shown.insert(fs::path(p).replace_extension().string());
        EXPECT_EQ(shown.size(), all.size());
      }
      auto* background = b.game.find("Background")->GetComponent<Image>();
      ASSERT_TRUE(background->picture);
      EXPECT_NE(background->picture->path.find(
                    "Backgrounds/Background" +
                    std::string(c.pack == std::string("Tiny") ? "Tiny" : c.pack)),
                std::string::npos);
    }
  }
}

TEST(BoardLayout, LogsTheLevelAndCaptionsTheNextButton) {
  Board b;
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.loads(), 1);
  auto* next = b.game.find("NextButton");
  EXPECT_FALSE(next->activeSelf());
  Text* caption = b.gc().nextButtonText;
  EXPECT_EQ(caption->text, "Next");
  // Bold, on a pale band of its own: it reads on every background.
  EXPECT_EQ(caption->font, "Fonts/Andika-Bold");
  auto* band = caption->gameObject().parent()->GetComponent<Image>();
  ASSERT_NE(band, nullptr);
  EXPECT_TRUE(band->picture);
}

TEST(BoardLayout, SilhouettesStayWithinTheirAreaPlusOffset) {
  // Pictures 40 local units narrower and 40 wider than the upper areas.
  const float upperWidth = [] {
    Board b("Animals");
    return b.gc().stencilAreasObjects[0]->size().x;
  }();
  int narrow = static_cast<int>(std::round(upperWidth - 40));
  int wide = static_cast<int>(std::round(upperWidth + 40));
  Fixture();
  static bool made = false;
  if (!made) {
    Fixture().AddPlainPack("Narrow", narrow, 600);
    Fixture().AddPlainPack("Wide", wide, 600);
    made = true;
  }
  struct Case {
    const char* pack;
    int width;
  };
  for (Case c : {Case{"Narrow", narrow}, Case{"Wide", wide}, Case{"Animals", 0}}) {
    SCOPED_TRACE(c.pack);
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
      Board b(c.pack, seed);
      ASSERT_TRUE(b.ok);
      for (int k = 0; k < 5; ++k) {
        GameObject* area = b.gc().stencilAreasObjects[k].get();
        GameObject* stencil = b.item(k).stencilTransform.get();
        ASSERT_EQ(stencil->parent(), area);
        float mx = 10 + (area->size().x - stencil->size().x) * 0.5f;
        float my = 10 + (area->size().y - stencil->size().y) * 0.5f;
        EXPECT_LE(std::fabs(stencil->localPosition.x), std::fabs(mx) + 1e-3f);
        EXPECT_LE(std::fabs(stencil->localPosition.y), std::fabs(my) + 1e-3f);
        if (c.width && std::fabs(area->size().x - upperWidth) < 1) {
          // 40 narrower: up to 30 either way; 40 wider: still between the bounds, 10.
          float bound = c.width < upperWidth ? 10 + (upperWidth - c.width) / 2
                                             : 10 - (c.width - upperWidth) / 2;
          EXPECT_LE(std::fabs(stencil->localPosition.x), std::fabs(bound) + 1e-3f);
        }
      }
    }
  }
}

TEST(BoardLayout, APackWithTooFewPicturesHidesTheSpareSilhouettesAndStillEnds) {
  Board b("Short");
  ASSERT_TRUE(b.ok);
  auto items = b.visibleItems();
  ASSERT_EQ(items.size(), 3u);
  // Two silhouettes have no item: they are not shown, and an item dropped on one of them is
  // not told it is wrong.
  std::vector<GameObject*> spare;
  for (auto& s : b.gc().stencilObjects)
    if (std::none_of(items.begin(), items.end(),
                     [&](ItemController* it) { return it->stencilTransform.get() == s.get(); }))
      spare.push_back(s.get());
  ASSERT_EQ(spare.size(), 2u);
  for (auto* s : spare) {
    EXPECT_FALSE(s->activeInHierarchy()) << s->name;
    // Put where no other silhouette is near, then an item dropped right on it.
    s->SetPosition({850, 100, s->position().z});
    b.game.drag(&items[0]->gameObject(), s->position());
    EXPECT_FALSE(items[0]->InFunMode());
    EXPECT_EQ(s->GetComponent<Animator>()->playing(), "") << s->name;
  }
  EXPECT_EQ(b.sounds("carWheel01"), 0);
  b.placeAll();
  for (auto* it : items) EXPECT_TRUE(it->InFunMode());
  EXPECT_TRUE(b.gc().IsGameEnded());
  ASSERT_TRUE(b.game.runUntil([&] { return b.nextShown(); }, 6));
}

TEST(BoardLayout, FilesThatAreNoPictureOrCannotBeReadCostNoSlot) {
  // "Stray" has notes and a thumbnail cache beside five pictures; in "Broken" three of eight
  // pictures cannot be read, and every draw that meets one draws again. Drawn in a window half
  // the canvas, pictures keep half their pixels but silhouettes still lay out by the file.
  const struct {
    const char* pack;
    bool drawn;
  } cases[] = {{"Stray", false}, {"Broken", false}, {"Broken", true}};
  for (auto& c : cases) {
    for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
      SCOPED_TRACE(std::string(c.pack) + " seed " + std::to_string(seed) +
                   (c.drawn ? " drawn" : ""));
      Board b(c.pack, seed, Fixture().root(), c.drawn);
      ASSERT_TRUE(b.ok);
      auto items = b.visibleItems();
      ASSERT_EQ(items.size(), 5u);
      std::set<std::string> shown;
      for (auto* it : items) {
        auto picture = b.pictureOf(*it);
        ASSERT_TRUE(picture);
        shown.insert(picture->path);
        EXPECT_EQ(it->stencilTransform->GetComponent<Image>()->picture, picture);
        EXPECT_TRUE(it->stencilTransform->activeInHierarchy());
        EXPECT_EQ(it->stencilTransform->size().x, picture->layoutWidth());
      }
      EXPECT_EQ(shown.size(), 5u);
      b.placeAll();
      EXPECT_TRUE(b.gc().IsGameEnded());
    }
  }
}

TEST(BoardLayout, APackOfPicturesAloneBorrowsTheFirstPacksBackgrounds) {
  Board b("Dropped");
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.visibleItems().size(), 5u);
  auto* background = b.game.find("Background")->GetComponent<Image>();
  ASSERT_TRUE(background->picture);
  EXPECT_NE(background->picture->path.find("Backgrounds/BackgroundAnimals/"), std::string::npos)
      << background->picture->path;
}

TEST(BoardLayout, APackWithNothingToShowGoesBackToTheMenu) {
  Board b("Unreadable");
  ASSERT_TRUE(b.game.runUntil([] { return SceneManager::activeSceneIndex() == 1; }, 2));
  b.game.runFor(1);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  EXPECT_EQ(b.loads(), 0);
  auto log = b.game.logLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find("pack Unreadable has no picture that can be shown") != std::string::npos;
  }));
}

TEST(BoardLayout, TheTrayLeavesAFingersRoomAboveTheBottomEdge) {
  for (const std::string& pack : ShippedPacks()) {
    SCOPED_TRACE(pack);
    Board b(pack);
    ASSERT_TRUE(b.ok);
    for (auto* it : b.visibleItems()) {
      Rect r = b.game.engine().ScreenRectOf(*it->itemImageObject);
      EXPECT_GE(1080 - (r.y + r.h), 40) << b.pictureOf(*it)->path;
    }
  }
}

namespace {
// The pictures of the board on screen, by file name.
std::set<std::string> Shown() {
  std::set<std::string> names;
  for (auto& slot : GameController::current->itemsObjects)
    if (slot->activeInHierarchy())
      names.insert(fs::path(slot->GetComponent<ItemController>()
                                ->itemImageObject->GetComponent<Image>()
                                ->picture->path)
                       .filename()
                       .string());
  return names;
}

// The next board of the pack, as the next button or the end of the wait loads it.
bool NextBoard(Harness& game) {
  Ref<GameController> before = GameController::current;
  SceneManager::LoadScene(2);
  return game.runUntil([before] {
    return SceneManager::activeSceneIndex() == 2 && GameController::current &&
           GameController::current != before;
  });
}
}  // namespace

// Boards in a row of one pack show first what the child has seen least recently: in any run of
// as many boards as the pack needs (three for twelve pictures, five a board) every picture
// shows at least once, on every pack, from any seed.
TEST(BoardLayout, BoardsInARowShowEveryPictureOfThePackBeforeAnyComesBack) {
  for (const std::string& pack : ShippedPacks()) {
    for (std::uint64_t seed : {1, 2}) {
      SCOPED_TRACE(pack + " seed " + std::to_string(seed));
      Board b(pack, seed);
      ASSERT_TRUE(b.ok);
      const size_t pictures = Assets::ListPictures("Textures/Items/Items" + pack + "/").size();
      const size_t perBoard = b.visibleItems().size();
      ASSERT_EQ(perBoard, 5u);
      const size_t run = (pictures + perBoard - 1) / perBoard;
      std::vector<std::set<std::string>> boards{Shown()};
      while (boards.size() < 3 * run + 1) {
        ASSERT_TRUE(NextBoard(b.game));
        boards.push_back(Shown());
      }
      for (size_t first = 0; first + run <= boards.size(); ++first) {
        std::set<std::string> seen;
        for (size_t k = first; k < first + run; ++k)
          seen.insert(boards[k].begin(), boards[k].end());
        EXPECT_EQ(seen.size(), pictures) << "boards " << first << " to " << first + run - 1;
      }
    }
  }
}

// A record of what was seen that cannot be read (written by something else, cut short, too
// long) is not half trusted: the board is drawn as if nothing had been seen, and the record
// written afterwards is a sound one again.
TEST(BoardLayout, ADamagedSeenRecordGivesTheDrawOfAFreshStart) {
  auto board = [](std::uint64_t seed, const std::string* stored) {
    Harness game({.assetsRoot = Fixture().root(), .seed = seed});
    EXPECT_TRUE(RunToMenu(game));
    if (stored) PlayerPrefs::SetString("SeenPicturesAnimals", *stored);
    MainMenuController::globalPackName = "Animals";
    EXPECT_TRUE(NextBoard(game));
    auto record = SeenPictures::Parse(PlayerPrefs::GetString("SeenPicturesAnimals"));
    EXPECT_EQ(record.size(), 5u) << "the board just shown, at age 0";
    return Shown();
  };
  // Each but the last two begins with a sound entry: none of it may count.
  const std::string damaged[] = {"Elephant=0,Giraffe=x",
                                 "Elephant=0,Giraffe=3,Giraffe=0",
                                 "Elephant=0,Giraffe=0,",
                                 "Elephant=0,=0",
                                 "Elephant=0,Giraffe=-1",
                                 "Elephant=0,Giraffe=99999999999999999999",
                                 "Elephant=0,Giraffe=1000",
                                 "Elephant=0,Gir%2=0",
                                 "Elephant=0," + std::string(200000, 'x') + "=0",
                                 "20261225:Animals=3;20261224:Farm=2",
                                 "Elephant"};
  for (std::uint64_t seed : {1, 2, 3}) {
    const auto fresh = board(seed, nullptr);
    for (const std::string& text : damaged) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " + text.substr(0, 40));
      EXPECT_EQ(board(seed, &text), fresh);
    }
  }
}

// ------------------------------------------------------------------ dragging

TEST(BoardItems, AWrongSilhouetteShakesOnlyTheFirstNearOne) {
  Board b;
  ASSERT_TRUE(b.ok);
  auto& it = b.item(0);
  Vec3 home = it.gameObject().position();
  Vec2 homeScale{it.itemImageObject->localScale.x, it.itemImageObject->localScale.y};
  // Two other silhouettes side by side; the first in the board's list order goes on the right.
  std::vector<GameObject*> others;
  for (auto& s : b.gc().stencilObjects)
    if (s.get() != it.stencilTransform.get()) others.push_back(s.get());
  GameObject* first = others[0];
  GameObject* second = others[1];
  Vec3 spot{-100, 150, 0};
  first->SetPosition({spot.x + 30, spot.y, first->position().z});
  second->SetPosition({spot.x - 30, spot.y, second->position().z});
  b.game.drag(&it.gameObject(), spot);
  EXPECT_FALSE(it.InFunMode());
  EXPECT_EQ(it.gameObject().position(), home);
  EXPECT_EQ(it.itemImageObject->localScale.x, homeScale.x);
  EXPECT_EQ(first->GetComponent<Animator>()->playing(), "WrongStencilEnter");
  EXPECT_EQ(second->GetComponent<Animator>()->playing(), "");
  EXPECT_EQ(b.sounds("carWheel01"), 1);

  // Open space: back home without a sound.
  b.game.drag(&it.gameObject(), {850, 100, 0});
  EXPECT_EQ(it.gameObject().position(), home);
  EXPECT_EQ(b.sounds("carWheel01"), 1);
}

TEST(BoardItems, APlacedSilhouetteNoLongerShakes) {
  Board b;
  ASSERT_TRUE(b.ok);
  auto& a = b.item(0);
  auto& c = b.item(1);
  Vec3 spot = a.stencilTransform->position();
  b.place(a);
  b.game.runFrames(2);
  // Lift the placed item off the spot's neighbourhood is not possible: drop c right there.
  b.game.drag(&c.gameObject(), spot);
  EXPECT_FALSE(c.InFunMode());
  EXPECT_EQ(b.sounds("carWheel01"), 0);
}

TEST(BoardItems, OneFingerCarriesAnItem) {
  Board b;
  ASSERT_TRUE(b.ok);
  auto& it = b.item(2);
  Vec3 home = it.gameObject().position();
  Vec2 start = b.game.screenOf(it.gameObject());
  b.game.press(start, 1);
  b.game.frame();
  b.game.move(start + Vec2{0, -200}, 1);
  b.game.frame();
  Vec3 carried = it.gameObject().position();
  // A second finger lands on the carried item, wanders off and lifts.
  Vec2 on = b.game.screenOf(it.gameObject());
  b.game.press(on, 2);
  b.game.frame();
  b.game.move(on + Vec2{300, 0}, 2);
  b.game.frame();
  EXPECT_EQ(it.gameObject().position(), carried);
  b.game.release(on + Vec2{300, 0}, 2);
  b.game.frame();
  EXPECT_TRUE(it.IsDraging());
  // The first finger still brings it home.
  b.game.release(start + Vec2{0, -200}, 1);
  b.game.frame();
  EXPECT_FALSE(it.IsDraging());
  EXPECT_EQ(it.gameObject().position(), home);
}

TEST(BoardItems, PlacedItemsPlayAFunMotionWhenPressed) {
  Board b;
  ASSERT_TRUE(b.ok);
  auto& a = b.item(0);
  b.place(a);  // the first of the run: the hand shows the press instead
  auto* anim = a.GetComponent<Animator>();
  EXPECT_EQ(anim->playing(), "");
  b.game.tap(&a.gameObject());
  std::string clip = anim->playing();
  EXPECT_EQ(clip.rfind("FunMotion", 0), 0u) << clip;
  EXPECT_TRUE(a.inMotion);
  size_t before = b.game.sounds().size();
  b.game.tap(&a.gameObject());  // during the motion: nothing new
  EXPECT_EQ(b.game.sounds().size(), before);
  ASSERT_TRUE(b.game.runUntil([&] { return !a.inMotion; }, 2));
  EXPECT_EQ(anim->playing(), "");
}

TEST(BoardItems, TheStarsBurstInFrontOfThePlacedPicture) {
  Board b("Animals", 1, Fixture().root(), true);
  ASSERT_TRUE(b.ok);
  GlobalController::current->isItemPressHelpAnimationAlreadyShow = true;  // no hand over it
  auto& it = b.item(0);
  Vec3 spot = it.stencilTransform->position();
  b.place(it);
  auto withStars = b.pixel(spot);  // all eight stars still at the centre
  ASSERT_NE(b.game.find("StarsBurst"), nullptr);
  ASSERT_TRUE(b.game.runUntil([&] { return !b.game.find("StarsBurst") && !it.inMotion; }, 3));
  b.game.frame();
  auto picture = b.pixel(spot);
  EXPECT_NE(withStars, picture) << "the star is hidden behind the picture";
  EXPECT_EQ(picture[3], 255);
}

// ------------------------------------------------------------------ celebration and navigation

TEST(BoardNavigation, NextPressedTwiceLoadsOnceAndClicksOnce) {
  Board b;
  ASSERT_TRUE(b.ok);
  b.placeAll();
  ASSERT_TRUE(b.game.runUntil([&] { return b.nextShown(); }, 6));
  long clicks = b.sounds("pickItem003");
  Vec2 next = b.game.screenOf(*b.game.find("NextButton"));
  b.game.press(next, 1);
  b.game.press(next, 2);
  b.game.frame();
  b.game.release(next, 1);
  b.game.release(next, 2);
  b.game.frame();
  b.game.runFor(0.5);
  EXPECT_EQ(b.sounds("pickItem003") - clicks, 1);
  EXPECT_EQ(b.loads(), 2);
}

TEST(BoardNavigation, NextDuringTheWaitCancelsIt) {
  Board b;
  ASSERT_TRUE(b.ok);
  b.placeAll();
  ASSERT_TRUE(b.game.runUntil([&] { return b.nextShown(); }, 6));
  b.game.runFor(1);
  b.game.tap(b.game.find("NextButton"));
  b.game.runFrames(2);
  EXPECT_EQ(b.loads(), 2);
  b.game.runFor(8);  // past the old wait: the new level is still on
  EXPECT_EQ(b.loads(), 2);
  EXPECT_FALSE(b.gc().IsGameEnded());
}

TEST(BoardNavigation, WithoutATouchTheNextLevelFollowsAfterTheDelay) {
  Board b;
  ASSERT_TRUE(b.ok);
  b.placeAll();
  double end = Time::time();
  ASSERT_TRUE(b.game.runUntil([&] { return b.nextShown(); }, 6));
  ASSERT_TRUE(b.game.runUntil([&] { return b.loads() == 2; }, 8));
  EXPECT_NEAR(Time::time() - end, 4.5 + 6, 0.05);
}

TEST(BoardNavigation, HomeDuringTheBalloonsGoesToTheMenuForGood) {
  Board b;
  ASSERT_TRUE(b.ok);
  b.placeAll();
  b.game.runFor(2);
  long clicks = b.sounds("pickItem003");
  b.game.tap(b.game.find("HomeButton"));
  b.game.runFrames(2);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  b.game.runFor(12);
  EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
  EXPECT_EQ(b.loads(), 1);
  EXPECT_EQ(b.sounds("pickItem003") - clicks, 1);
}

// Balloons of the celebration, counted as they appear, with or without a finger popping them.
TEST(Balloons, EightBalloonsAndTheEndAtTheSameTimeWhetherPoppedOrNot) {
  for (bool pop : {false, true}) {
    SCOPED_TRACE(pop);
    Board b;
    ASSERT_TRUE(b.ok);
    auto items = b.visibleItems();
    for (size_t i = 0; i + 1 < items.size(); ++i) b.place(*items[i]);
    long wins = b.sounds("win001_Mixdown");
    b.place(*items.back());
    double start = Time::time();
    EXPECT_EQ(b.sounds("win001_Mixdown") - wins, 1);  // with the celebration, not later
    std::vector<Ref<GameObject>> seen;
    std::set<std::string> types;
    double endAt = -1;
    int pops = 0, finger = 1;
    while (Time::time() - start < 7) {
      b.game.frame();
      for (auto* balloon : b.game.findAll<BalloonController>()) {
        GameObject* go = &balloon->gameObject();
        bool known = std::any_of(seen.begin(), seen.end(), [&](auto& r) { return r.get() == go; });
        if (!known) {
          seen.emplace_back(go);
          auto path = go->GetComponent<Image>()->picture->path;
          types.insert(fs::path(path).parent_path().filename().string());
        }
        Vec2 at = b.game.screenOf(*go);
        if (pop && at.y > 50 && at.y < 1030 && at.x > 0 && at.x < 1920) {
          b.game.press(at, ++finger);
          b.game.release(at, finger);
          ++pops;
        }
      }
      if (endAt < 0 && b.nextShown()) endAt = Time::time() - start;
    }
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(types.size(), 1u);  // one balloon type per board
    EXPECT_NEAR(endAt, 4.5, 1.5 / 60);
    if (pop) {
      EXPECT_GT(pops, 0);
    }
  }
}

TEST(Balloons, APoppedBalloonLeavesItsPiecesWhereItWas) {
  Board b;
  ASSERT_TRUE(b.ok);
  b.placeAll();
  BalloonController* balloon = nullptr;
  ASSERT_TRUE(b.game.runUntil(
      [&] {
        for (auto* c : b.game.findAll<BalloonController>())
          if (b.game.screenOf(c->gameObject()).y < 900) balloon = c;
        return balloon != nullptr;
      },
      6));
  Ref<GameObject> go(&balloon->gameObject());
  Vec3 at = go->localPosition;
  long pops = b.sounds("pop");
  b.game.press(b.game.screenOf(*go), 1);  // the finger enters and presses at once
  b.game.frame();
  EXPECT_FALSE(go);
  EXPECT_EQ(b.sounds("pop") - pops, 1);
  auto* pieces = b.game.find("BalloonPieces");
  ASSERT_NE(pieces, nullptr);
  EXPECT_EQ(pieces->parent(), &BalloonGenerator::current->gameObject());
  EXPECT_EQ(pieces->localPosition, (Vec3{at.x, at.y, at.z - 1}));
  b.game.release(b.game.screenOf(*pieces), 1);
  b.game.runFor(1.1);
  EXPECT_EQ(b.game.find("BalloonPieces"), nullptr);
}

TEST(Balloons, TheSwayIsAStepPerFrameAndTheRiseFollowsTheClock) {
  Board b;
  ASSERT_TRUE(b.ok);
  b.placeAll();
  ASSERT_TRUE(b.game.runUntil([&] { return b.game.find<BalloonController>() != nullptr; }, 2));
  auto* balloon = b.game.find<BalloonController>();
  for (double dt : {1.0 / 60, 1.0 / 30}) {
    SCOPED_TRACE(dt);
    Vec3 before = balloon->gameObject().position();
    float adder = balloon->adder;
    b.game.frame(dt);
    Vec3 after = balloon->gameObject().position();
    float nextAdder = adder + static_cast<float>(dt) * balloon->speedX;
    EXPECT_NEAR(after.x - before.x, std::sin(nextAdder) * balloon->amplitudeX, 1e-3);
    EXPECT_NEAR(after.y - before.y, dt * balloon->speedY, 1e-2);
  }
}

// ------------------------------------------------------------------ help hand

TEST(HelpHand, ShowsTheFirstItemAfterFiveQuietSeconds) {
  Board b;
  ASSERT_TRUE(b.ok);
  double start = Time::time();
  ASSERT_FALSE(b.handShown());
  ASSERT_TRUE(b.game.runUntil([&] { return b.handShown(); }, 7));
  EXPECT_NEAR(Time::time() - start, 5, 1.5 / 60);
  auto& hand = HelpHandController::current->gameObject();
  auto& first = b.item(0);
  Vec3 stencil = first.stencilTransform->position();
  float trip = PlaneDistance(first.gameObject().position(), stencil);
  EXPECT_LT(PlaneDistance(hand.position(), first.gameObject().position()), trip / 30);
  // One trip takes about a second whatever the distance, then the hand fades out there.
  b.game.runFor(1.05);
  EXPECT_LT(PlaneDistance(hand.position(), stencil), 0.5f);
  b.game.runFor(0.5);
  EXPECT_LT(HelpHandController::current->_handImg->color.a, 0.6f);
}

TEST(HelpHand, HoldingAnItemDoesNotRestartTheCountdown) {
  Board b;
  ASSERT_TRUE(b.ok);
  auto& held = b.item(3);
  b.game.runFor(1);
  Vec2 at = b.game.screenOf(held.gameObject());
  b.game.press(at, 1);
  b.game.frame();
  double pressed = Time::time();
  bool shown = false;
  for (int i = 0; i < 60 * 6 && !shown; ++i) {
    b.game.move(at + Vec2{static_cast<float>(i % 40), -150}, 1);
    b.game.frame();
    shown = b.handShown();
  }
  ASSERT_TRUE(shown);
  EXPECT_NEAR(Time::time() - pressed, 5, 2.0 / 60);
  // The hint is about the item in the hand.
  EXPECT_LT(PlaneDistance(HelpHandController::current->gameObject().position(),
                          held.gameObject().position()),
            60.f);
  // A touch hides it.
  b.game.release(at + Vec2{0, -150}, 1);
  b.game.frame();
  EXPECT_FALSE(b.handShown());
}

TEST(HelpHand, ShowsThePressOncePerRun) {
  Board b;
  ASSERT_TRUE(b.ok);
  auto items = b.visibleItems();
  b.place(*items[0]);
  auto* hand = HelpHandController::current.get();
  auto* handAnim = hand->GetComponent<Animator>();
  EXPECT_TRUE(b.handShown());
  EXPECT_EQ(handAnim->playing(), "HandPress");
  // The press clip bobs the hand a little about the item.
  EXPECT_LT(PlaneDistance(hand->gameObject().position(), items[0]->gameObject().position()), 30);
  EXPECT_EQ(items[0]->GetComponent<Animator>()->playing(), "");
  b.place(*items[1]);
  EXPECT_EQ(items[1]->GetComponent<Animator>()->playing().rfind("FunMotion", 0), 0u);
  EXPECT_FALSE(b.handShown());

  // The next level: the first placement plays at once.
  for (size_t i = 2; i < items.size(); ++i) b.place(*items[i]);
  ASSERT_TRUE(b.game.runUntil([&] { return b.loads() == 2; }, 12));
  b.game.runFrames(2);
  auto& first = b.item(0);
  b.place(first);
  EXPECT_EQ(first.GetComponent<Animator>()->playing().rfind("FunMotion", 0), 0u);
  EXPECT_NE(HelpHandController::current->GetComponent<Animator>()->playing(), "HandPress");
}

TEST(HelpHand, ThePressDemonstrationShowsTheHandWholeAfterAFadingHint) {
  Board b;
  ASSERT_TRUE(b.ok);
  Image* hand = HelpHandController::current->_handImg;
  ASSERT_TRUE(b.game.runUntil([&] { return b.handShown() && hand->color.a < 0.3f; }, 8));
  // The child takes an item in the middle of the fade and puts it home: the first placement
  // of the run, so the hand demonstrates pressing it.
  auto& it = b.item(1);
  b.place(it);
  EXPECT_EQ(HelpHandController::current->GetComponent<Animator>()->playing(), "HandPress");
  EXPECT_TRUE(b.handShown());
  EXPECT_EQ(hand->color.a, 1);
}

}  // namespace

TEST(BoardShapes, EdgesFollowTheWindowOnEveryWideShape) {
  struct Shape {
    int w, h;
  } shapes[] = {{1920, 1080}, {1024, 768}, {1280, 800}, {2400, 1080}};
  for (auto& s : shapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Harness game({.width = s.w, .height = s.h});
    ASSERT_TRUE(RunToMenu(game));
    game.tap(game.find("PackButton0"));
    ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
    game.runFrames(3);
    const float scale = static_cast<float>(s.h) / std::max(1080.f, s.h * 1920.f / s.w);
    auto inside = [&](const Rect& r, float margin) {
      return r.x >= margin - 0.5f && r.y >= margin - 0.5f && r.x + r.w <= s.w - margin + 0.5f &&
             r.y + r.h <= s.h - margin + 0.5f;
    };
    // The camera: in the window's top-right corner, drawn at full strength.
    auto* camera = game.find("ButtonSaveScreenshot");
    Rect cam = game.engine().ScreenRectOf(*camera);
    EXPECT_TRUE(inside(cam, 0));
    EXPECT_LT(s.w - (cam.x + cam.w), 60 * scale);
    EXPECT_LT(cam.y, 60 * scale);
    EXPECT_EQ(camera->GetComponent<Image>()->color.a, 1);

    // The toast a saved screenshot brings says its word between the silhouettes and the
    // pictures, over neither.
    DeviceBridge::ShowToast("Screenshot saved to your gallery");
    ASSERT_TRUE(game.runUntil([&] { return game.find("Toast") != nullptr; }, 5));
    Rect toast = game.engine().ScreenRectOf(*game.find("Toast"));
    for (auto* item : game.findAll<ItemController>()) {
      Rect picture = game.engine().ScreenRectOf(*item->itemImageObject);
      EXPECT_FALSE(picture.Overlaps(toast)) << item->gameObject().name;
    }
    for (auto* stencil : game.findAll<StencilController>()) {
      auto* image = stencil->GetComponent<Image>();
      Rect r = game.engine().ScreenRectOf(stencil->gameObject());
      // The silhouette's own picture, at its native size in the middle of its rectangle.
      Vec3 sc = stencil->gameObject().lossyScale();
      float pw = image->picture->layoutWidth() * sc.x * scale,
            ph = image->picture->layoutHeight() * sc.y * scale;
      Rect shown{r.x + (r.w - pw) / 2, r.y + (r.h - ph) / 2, pw, ph};
      EXPECT_FALSE(shown.Overlaps(toast)) << stencil->gameObject().name;
    }

    // Every picture home: the next button's band keeps its margin, the balloons rise from
    // under the bottom edge, none cut by a side.
    for (auto* it : game.findAll<ItemController>())
      game.drag(&it->gameObject(), it->stencilTransform->position());
    std::set<BalloonController*> seen;
    for (int f = 0; f < 60 * 5.5; ++f) {
      game.frame();
      for (auto* b : game.findAll<BalloonController>()) {
        if (!seen.insert(b).second) continue;
        Rect r = game.engine().ScreenRectOf(b->gameObject());
        EXPECT_GE(r.y, s.h - 1) << "a balloon born in view";
        EXPECT_GE(r.x, -0.5f);
        EXPECT_LE(r.x + r.w, s.w + 0.5f);
      }
    }
    EXPECT_GE(seen.size(), 4u);
    auto* band = game.find("NextButtonBand");
    ASSERT_TRUE(band && band->activeInHierarchy());
    EXPECT_TRUE(inside(game.engine().ScreenRectOf(*band), 40 * scale));
  }
}
