// The desktop front end: what the software renderer puts on screen, how mouse, fingers and keys
// reach the scene, scrolling, text boxes against the drawn letters, and sound timing.
#include "platform/sdl/frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/flags.h"
#include "app/runner.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/gui.h"
#include "platform/headless/harness.h"
#include "platform/sdl/renderer.h"
#include "platform/text_layout.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "scenes/demo_scene.h"
#include "shell/MainMenuController.h"
#include "tests/game_steps.h"
#include "tests/scratch_dir.h"

using namespace engine;

namespace {

using RGBA = std::array<int, 4>;

PictureRef MakePicture(int w, int h, const std::function<RGBA(int, int)>& at) {
  auto p = std::make_shared<Picture>();
  p->width = w;
  p->height = h;
  p->rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      RGBA c = at(x, y);
      for (int k = 0; k < 4; ++k) p->rgba[(static_cast<size_t>(y) * w + x) * 4 + k] = c[k];
    }
  return p;
}

RGBA PixelAt(const Picture& p, Vec2 at) {
  int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return {-1, -1, -1, -1};
  const std::uint8_t* s = p.rgba.data() + (static_cast<size_t>(y) * p.width + x) * 4;
  return {s[0], s[1], s[2], s[3]};
}

GameObject& Box(std::string name, GameObject* parent, Vec2 at, Vec2 size) {
  auto& go = GameObject::Create(std::move(name), parent);
  go.localPosition = {at.x, at.y, 0};
  go.SetSize(size);
  return go;
}

/// A headless engine whose frames are drawn by the SDL front end's software renderer (or, with
/// `gpuWindow`, in a window of its own on the GPU path).
struct Drawn {
  explicit Drawn(int w = 480, int h = 270, std::string dumpPath = "", bool gpuWindow = false)
      : game([&] {
          HarnessOptions o;
          o.width = w;
          o.height = h;
          o.draw = true;
          return o;
        }()) {
    FrontendOptions fo;
    fo.headless = !gpuWindow;
    if (gpuWindow) fo.renderer = "gl";
    fo.width = w;
    fo.height = h;
    fo.dumpScenePath = std::move(dumpPath);
    fe = MakeSdlFrontend(fo);
    EXPECT_NE(fe, nullptr);
    game.engine().SetFrontend(fe.get());
  }
  void start(std::function<void()> build) {
    game.start([build] { SceneManager::Register(0, "Test", build); });
  }
  Picture frame() {
    auto p = fe->renderer().ReadPixels();
    EXPECT_TRUE(p.has_value());
    return p ? *p : Picture{};
  }
  /// A point of an object's screen rectangle, (0, 0) its top-left corner, (1, 1) the other.
  Vec2 at(const char* name, float fx, float fy) {
    Rect r = game.engine().ScreenRectOf(*game.find(name));
    return {r.x + r.w * fx, r.y + r.h * fy};
  }
  SdlRenderer& renderer() { return static_cast<SdlRenderer&>(fe->renderer()); }
  void poll() { ASSERT_TRUE(fe->PollEvents(game.engine())); }

  Harness game;
  std::unique_ptr<Frontend> fe;  // destroyed first: it hands the engine back its null renderer
};

// Counts what reaches an object, and (if `follow`) drags it with the pointer.
struct Probe : Component,
               IPointerDownHandler,
               IPointerUpHandler,
               IBeginDragHandler,
               IDragHandler,
               IPointerEnterHandler {
  bool follow = true;
  int downs = 0, ups = 0, drags = 0, enters = 0;
  std::vector<int> ids;
  void OnPointerDown(PointerEvent& e) override {
    ++downs;
    ids.push_back(e.pointerId);
  }
  void OnPointerUp(PointerEvent&) override { ++ups; }
  void OnBeginDrag(PointerEvent&) override {}
  void OnDrag(PointerEvent& e) override {
    ++drags;
    if (follow) gameObject().SetPosition(e.worldPosition);
  }
  void OnPointerEnter(PointerEvent&) override { ++enters; }
};

GameObject& Target(const char* name, Vec2 at, Vec2 size = {200, 200}) {
  auto& go = Box(name, nullptr, at, size);
  go.AddComponent<Image>().color = {1, 1, 1, 1};
  go.AddComponent<Probe>();
  return go;
}

}  // namespace

// ---------------------------------------------------------------- pixels

TEST(FrontendPixels, SilhouetteIsOneFlatColourAndClearPixelsShowWhatLiesUnder) {
  Drawn d;  // 480 × 270: a quarter of the reference canvas
  // Left half a red picture, right half nothing at all.
  PictureRef pic = MakePicture(16, 16, [](int x, int) {
    return x < 8 ? RGBA{200, 30, 30, 255} : RGBA{255, 255, 255, 0};
  });
  d.start([&] {
    Box("Ground", nullptr, {}, {1920, 1080}).AddComponent<Image>().color = {0, 1, 0, 1};
    Box("Plain", nullptr, {-500, 0}, {400, 400}).AddComponent<Image>().picture = pic;
    auto& shadow = Box("Shadow", nullptr, {0, 0}, {400, 400}).AddComponent<Image>();
    shadow.picture = pic;
    shadow.silhouette = true;
    shadow.color = {0.2f, 0.4f, 0.6f, 1};
    auto& material = Box("Material", nullptr, {500, 0}, {400, 400}).AddComponent<Image>();
    material.picture = pic;
    material.material = std::make_shared<Material>(Material{"Silhouette"});
    material.color = {0.2f, 0.4f, 0.6f, 1};
    auto& faded = Box("Faded", nullptr, {-500, 350}, {400, 300}).AddComponent<Image>();
    faded.picture = pic;
    faded.color = {1, 1, 1, 0.5f};
  });
  Picture f = d.frame();
  ASSERT_EQ(f.width, 480);
  ASSERT_EQ(f.height, 270);
  const RGBA ground{0, 255, 0, 255}, flat{51, 102, 153, 255};
  struct Case {
    const char* object;
    float fx, fy;
    RGBA expected;
  } cases[] = {
      {"Plain", 0.25f, 0.5f, {200, 30, 30, 255}},  // the picture as it is
      {"Plain", 0.75f, 0.5f, ground},              // through its clear half
      {"Shadow", 0.25f, 0.5f, flat},               // the flat colour, not a darkened picture
      {"Shadow", 0.1f, 0.1f, flat},
      {"Shadow", 0.75f, 0.5f, ground},
      {"Material", 0.25f, 0.5f, flat},  // the "Silhouette" shader does the same
      {"Material", 0.75f, 0.5f, ground},
  };
  for (auto& c : cases)
    EXPECT_EQ(PixelAt(f, d.at(c.object, c.fx, c.fy)), c.expected) << c.object << " " << c.fx;
  // Half alpha: half the picture, half the ground.
  RGBA half = PixelAt(f, d.at("Faded", 0.25f, 0.5f));
  EXPECT_NEAR(half[0], 100, 3);
  EXPECT_NEAR(half[1], 142, 3);
  EXPECT_NEAR(half[2], 15, 3);
  EXPECT_EQ(PixelAt(f, d.at("Faded", 0.75f, 0.5f)), ground);
}

TEST(FrontendPixels, AFullScreenPanelHidesWhatLiesUnderOnlyWhenNothingShowsThrough) {
  PictureRef grey = MakePicture(8, 8, [](int, int) { return RGBA{100, 100, 100, 255}; });
  struct Case {
    const char* name;
    float alpha, turn;
    bool boxShows;
  } cases[] = {{"opaque", 1, 0, false}, {"faded", 0.5f, 0, true}, {"turned", 1, 30, true}};
  for (auto& c : cases) {
    Drawn d;
    d.start([&] {
      // In a corner of the screen: a turned panel leaves the corners uncovered.
      Box("Box", nullptr, {-860, 440}, {200, 200}).AddComponent<Image>().color = {1, 0, 0, 1};
      auto& panel = Box("Panel", nullptr, {}, {1920, 1080});
      auto& image = panel.AddComponent<Image>();
      image.picture = grey;
      image.color.a = c.alpha;
      panel.localRotation = c.turn;
    });
    d.game.frame();  // the panel is known by now, whichever frame draws it first
    d.game.find("Box")->localPosition.x += 4;
    d.game.frame();
    RGBA corner = PixelAt(d.frame(), d.at("Box", 0.05f, 0.05f));
    EXPECT_EQ(corner[0] > 150, c.boxShows) << c.name << ": red " << corner[0];
  }
}

TEST(FrontendPixels, ImagesTurnCounterClockwiseAboutTheirPivot) {
  Drawn d;
  PictureRef pic = MakePicture(20, 20, [](int, int y) {
    return y < 10 ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};  // red on top
  });
  d.start([&] {
    auto& go = Box("Turned", nullptr, {}, {400, 400});
    go.AddComponent<Image>().picture = pic;
    go.localRotation = 90;  // a quarter turn to the left: the top goes to the left
  });
  Picture f = d.frame();
  EXPECT_EQ(PixelAt(f, d.at("Turned", 0.25f, 0.5f)), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(f, d.at("Turned", 0.75f, 0.5f)), (RGBA{0, 0, 255, 255}));
}

TEST(FrontendPixels, OtherShapesAreDrawnToTheWindowsEdgesWithoutBars) {
  struct Case {
    int w, h;
    Vec2 beside, canvas;  // a pixel outside the 16:9 canvas, one inside it
  } cases[] = {
      {1000, 1000, {500, 60}, {500, 500}},  // room above and below (a 4:3 tablet, taller)
      {1000, 300, {60, 150}, {500, 150}},   // room left and right (a 20:9 phone, wider)
  };
  PictureRef red = MakePicture(16, 9, [](int, int) { return RGBA{255, 0, 0, 255}; });
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    {
      // A background of the canvas' own size covers the whole window, in proportion.
      Drawn d(c.w, c.h);
      d.start([&] {
        auto& bg = Box("Background", nullptr, {}, {1920, 1080});
        bg.AddComponent<Image>().picture = red;
        bg.AddComponent<CoverScreen>();
      });
      Picture f = d.frame();
      ASSERT_EQ(f.width, c.w);
      EXPECT_EQ(PixelAt(f, c.beside), (RGBA{255, 0, 0, 255}));
      EXPECT_EQ(PixelAt(f, c.canvas), (RGBA{255, 0, 0, 255}));
      Vec2 s = d.game.screenOf(*d.game.find("Background"));
      EXPECT_NEAR(s.x, c.w / 2.f, 1);  // centred, the play area where it was
      EXPECT_NEAR(s.y, c.h / 2.f, 1);
    }
    {
      // Without it the canvas-sized picture leaves the clear colour beside it, never black.
      Drawn d(c.w, c.h);
      d.start([&] {
        Box("Picture", nullptr, {}, {1920, 1080}).AddComponent<Image>().picture = red;
      });
      Picture f = d.frame();
      EXPECT_EQ(PixelAt(f, c.beside), (RGBA{140, 199, 242, 255}));
      EXPECT_EQ(PixelAt(f, c.canvas), (RGBA{255, 0, 0, 255}));
    }
  }
}

TEST(FrontendPixels, AMaskCutsItsChildrenAtItsEdges) {
  Drawn d(1920, 1080);
  PictureRef red = MakePicture(4, 4, [](int, int) { return RGBA{255, 0, 0, 255}; });
  d.start([&] {
    auto& view = Box("View", nullptr, {}, {400, 200});
    view.AddComponent<RectMask2D>();
    Box("Strip", &view, {}, {1600, 100}).AddComponent<Image>().picture = red;
    Box("Outside", nullptr, {0, -300}, {1600, 100}).AddComponent<Image>().picture = red;
  });
  Picture f = d.frame();
  EXPECT_EQ(PixelAt(f, {960, 540}), (RGBA{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(f, {1155, 540}), (RGBA{255, 0, 0, 255}));      // just inside the view
  EXPECT_EQ(PixelAt(f, {1170, 540}), (RGBA{140, 199, 242, 255}));  // just outside
  EXPECT_EQ(PixelAt(f, {400, 540}), (RGBA{140, 199, 242, 255}));
  EXPECT_EQ(PixelAt(f, {400, 840}), (RGBA{255, 0, 0, 255})) << "what lies outside a mask is whole";
}

TEST(FrontendPixels, ASlicedPanelKeepsItsRimAtAnySize) {
  // A 16 × 16 panel: a red rim 4 pixels wide around a blue middle.
  PictureRef panel = MakePicture(16, 16, [](int x, int y) {
    bool rim = x < 4 || y < 4 || x >= 12 || y >= 12;
    return rim ? RGBA{255, 0, 0, 255} : RGBA{0, 0, 255, 255};
  });
  struct Case {
    ImageType type;
    RGBA at10;  // 10 pixels in from the left edge, half-way down
  } cases[] = {{ImageType::Sliced, {0, 0, 255, 255}}, {ImageType::Simple, {255, 0, 0, 255}}};
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Drawn d(1920, 1080);
    d.start([&] {
      auto& image = Box("Panel", nullptr, {}, {800, 400}).AddComponent<Image>();
      image.picture = panel;
      image.type = c.type;
      image.border = {4, 4, 4, 4};
    });
    Picture f = d.frame();
    // The panel spans x 560..1360, y 340..740.
    EXPECT_EQ(PixelAt(f, {562, 540}), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(f, {570, 540}), c.at10);
    EXPECT_EQ(PixelAt(f, {960, 342}), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(f, {960, 540}), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(f, {1357, 737}), (RGBA{255, 0, 0, 255}));
  }
}

namespace {
struct Overlay : Component {
  void OnGUI() override { GUI::Label({10, 10, 400, 100}, "FPS 60", 48, {1, 1, 1, 1}); }
};
}  // namespace

TEST(FrontendPixels, TheImmediateGuiDrawsInWindowPixels) {
  Drawn d(1000, 1000);
  d.start([] { GameObject::Create("Overlay").AddComponent<Overlay>(); });
  d.game.frame();
  Picture f = d.frame();
  int lit = 0;
  for (int y = 10; y < 80; ++y)
    for (int x = 10; x < 300; ++x) lit += PixelAt(f, {float(x), float(y)})[0] > 200;
  EXPECT_GT(lit, 100);  // white letters above the canvas
}

TEST(FrontendPixels, AnUnchangedPictureOrLabelIsNotMadeAgain) {
  Drawn d;
  PictureRef pic = MakePicture(8, 8, [](int, int) { return RGBA{10, 20, 30, 255}; });
  d.start([&] {
    Box("Picture", nullptr, {-300, 0}, {300, 300}).AddComponent<Image>().picture = pic;
    Box("Label", nullptr, {300, 0}, {600, 200}).AddComponent<Text>().text = "Тени <b>Shadow</b>";
    Box("Mover", nullptr, {0, -300}, {100, 100}).AddComponent<Image>().color = {1, 0, 0, 1};
  });
  d.game.frame();
  long uploads = d.renderer().uploads();
  auto renders = d.renderer().text().renders();
  long drawn = d.renderer().framesDrawn();
  EXPECT_GT(uploads, 0);
  EXPECT_GT(renders, 0u);
  for (int i = 0; i < 10; ++i) {
    d.game.find("Mover")->localPosition.x += 10;  // something moves: the frame is drawn again
    d.game.frame();
  }
  EXPECT_EQ(d.renderer().framesDrawn(), drawn + 10);
  EXPECT_EQ(d.renderer().uploads(), uploads);
  EXPECT_EQ(d.renderer().text().renders(), renders);
}

TEST(FrontendPixels, AFullScreenPictureIsKeptAtTheSizeItCoversTheWindowAt) {
  // 16:10: the reference canvas fits at a third, the background covers at 400 / 1080.
  Drawn d(640, 400);
  PictureRef background, item;
  d.start([&] {
    background = Assets::LoadPicture("Textures/Backgrounds/BackgroundFarm/Background1");
    item = Assets::LoadPicture("Textures/Items/ItemsAnimals/Elephant");
    auto& go = Box("Background", nullptr, {}, {1920, 1080});
    go.AddComponent<Image>().picture = background;
    go.AddComponent<CoverScreen>();
  });
  d.game.frame();
  ASSERT_TRUE(background && item);
  EXPECT_EQ(background->width, 711);
  EXPECT_EQ(background->height, 400);
  EXPECT_EQ(item->width, std::lround(item->layoutWidth() / 3.0)) << "other pictures fit";
  // Drawn at its own size: a plain copy each frame, not a resample.
  Rect r = d.game.engine().ScreenRectOf(*d.game.find("Background"));
  EXPECT_EQ(std::lround(r.w), background->width);
  EXPECT_EQ(std::lround(r.h), background->height);
}

TEST(FrontendPixels, AWindowThatGrewDrawsItsPicturesFromTheirSharperPixels) {
  auto draw = [](bool grow) {
    Drawn d;  // a quarter of the reference canvas: pictures are kept at a quarter
    if (!grow) Assets::SetDrawScale(1, 1);
    PictureRef next;
    Image* image = nullptr;
    d.start([&] {
      next = Assets::LoadPicture("Textures/UI/Next");
      image = &Box("Next", nullptr, {}, {200, 200}).AddComponent<Image>();
      image->picture = next;
    });
    // A fading picture is drawn every frame: the renderer makes copies of it at its size.
    auto fade = [&] {
      for (float a : {0.6f, 0.7f, 0.8f, 0.9f, 1.f}) {
        image->color.a = a;
        d.game.frame();
      }
    };
    fade();
    EXPECT_EQ(next->width, grow ? 64 : 256);
    if (grow) {
      Assets::SetDrawScale(1, 1);  // as the front end does once a larger window settles
      EXPECT_EQ(next->width, 256);
      fade();
    }
    return d.frame();
  };
  Picture grown = draw(true), sharp = draw(false);
  EXPECT_TRUE(grown.rgba == sharp.rgba) << "drawn from the new pixels, not what was made before";
}

TEST(FrontendPixels, ReadPixelsHasNothingBeforeTheFirstFrame) {
  FrontendOptions fo;
  fo.width = 320;
  fo.height = 200;
  Harness game;
  auto fe = MakeSdlFrontend(fo);
  ASSERT_NE(fe, nullptr);
  EXPECT_FALSE(fe->renderer().ReadPixels().has_value());
  EXPECT_EQ(fe->renderer().width(), 320);
  EXPECT_EQ(fe->renderer().height(), 200);
  EXPECT_EQ(fe->renderer().dpi(), 96);
  EXPECT_TRUE(fe->renderer().SupportsShader(""));
  EXPECT_TRUE(fe->renderer().SupportsShader("Silhouette"));
  EXPECT_FALSE(fe->renderer().SupportsShader("Outline"));
}

// ---------------------------------------------------------------- input

TEST(FrontendInput, TheTopmostObjectTakesThePress) {
  struct Case {
    bool topTakesPointers;
    int bottomDowns, topDowns;
  } cases[] = {{true, 0, 1}, {false, 1, 0}};
  for (auto& c : cases) {
    Harness game;
    game.start([&] {
      SceneManager::Register(0, "T", [&] {
        Target("Bottom", {0, 0});
        Target("Top", {50, 0}).GetComponent<Image>()->raycastTarget = c.topTakesPointers;
      });
    });
    game.tapAt(game.screenOf(Vec3{25, 0, 0}));  // where the two overlap
    EXPECT_EQ(game.find("Bottom")->GetComponent<Probe>()->downs, c.bottomDowns);
    EXPECT_EQ(game.find("Top")->GetComponent<Probe>()->downs, c.topDowns);
  }
}

TEST(FrontendInput, ADragStaysWithThePressedObjectAfterThePointerLeavesIt) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "T", [] {
      Target("Held", {-400, 0}).GetComponent<Probe>()->follow = false;  // it does not follow
      Target("Other", {400, 0});
    });
  });
  Probe* held = game.find("Held")->GetComponent<Probe>();
  Probe* other = game.find("Other")->GetComponent<Probe>();
  // From the held object right across the other one and beyond.
  game.dragScreen(game.screenOf(*game.find("Held")), game.screenOf(Vec3{800, 0, 0}), 20);
  EXPECT_EQ(held->downs, 1);
  EXPECT_GE(held->drags, 18);
  EXPECT_EQ(held->ups, 1);
  EXPECT_EQ(other->downs + other->drags + other->ups, 0);
}

TEST(FrontendInput, TwoFingersDragTwoObjectsAtOnce) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "T", [] {
      Target("Left", {-500, 0});
      Target("Right", {500, 0});
    });
  });
  Vec2 a = game.screenOf(*game.find("Left")), b = game.screenOf(*game.find("Right"));
  Vec2 a2 = game.screenOf(Vec3{-500, 300, 0}), b2 = game.screenOf(Vec3{500, -300, 0});
  game.press(a, 1);
  game.press(b, 2);
  game.frame();
  for (int i = 1; i <= 10; ++i) {
    float k = i / 10.f;
    game.move(a + (a2 - a) * k, 1);
    game.move(b + (b2 - b) * k, 2);
    game.frame();
  }
  game.release(a2, 1);
  game.release(b2, 2);
  game.frame();
  EXPECT_NEAR(game.find("Left")->position().y, 300, 1);
  EXPECT_NEAR(game.find("Right")->position().y, -300, 1);
  EXPECT_EQ(game.find("Left")->GetComponent<Probe>()->ids, std::vector<int>{1});
  EXPECT_EQ(game.find("Right")->GetComponent<Probe>()->ids, std::vector<int>{2});
}

namespace {
void PushFinger(Uint32 type, SDL_FingerID finger, Vec2 normalised) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = finger;
  e.tfinger.x = normalised.x;
  e.tfinger.y = normalised.y;
  SDL_PushEvent(&e);
}
void PushMouse(Uint32 type, Vec2 at, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = static_cast<int>(at.x);
    e.motion.y = static_cast<int>(at.y);
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
  }
  SDL_PushEvent(&e);
}
void PushKey(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}
}  // namespace

TEST(FrontendInput, SdlFingersMouseAndKeysReachTheScene) {
  Drawn d(480, 270);
  d.start([] {
    Target("Left", {-500, 0});
    Target("Right", {500, 0});
  });
  Probe* left = d.game.find("Left")->GetComponent<Probe>();
  Probe* right = d.game.find("Right")->GetComponent<Probe>();
  auto normalised = [&](Vec2 p) { return Vec2{p.x / 480, p.y / 270}; };
  Vec2 a = d.game.screenOf(*d.game.find("Left")), b = d.game.screenOf(*d.game.find("Right"));

  // Two fingers, SDL's large finger ids: pointers 1 and 2, dragging each its own object.
  PushFinger(SDL_FINGERDOWN, 90001, normalised(a));
  PushFinger(SDL_FINGERDOWN, 90002, normalised(b));
  d.poll();
  d.game.frame();
  for (int i = 1; i <= 5; ++i) {
    PushFinger(SDL_FINGERMOTION, 90001, normalised(a + Vec2{0, -10.f * i}));
    PushFinger(SDL_FINGERMOTION, 90002, normalised(b + Vec2{0, 10.f * i}));
    d.poll();
    d.game.frame();
  }
  PushFinger(SDL_FINGERUP, 90001, normalised(a + Vec2{0, -50}));
  PushFinger(SDL_FINGERUP, 90002, normalised(b + Vec2{0, 50}));
  d.poll();
  d.game.frame();
  EXPECT_EQ(left->ids, std::vector<int>{1});
  EXPECT_EQ(right->ids, std::vector<int>{2});
  EXPECT_NEAR(d.game.find("Left")->position().y, 200, 8);  // 50 window pixels up, ×4
  EXPECT_NEAR(d.game.find("Right")->position().y, -200, 8);

  // SDL's pretend mouse for a touch is ignored: the touch already arrived as a finger.
  Vec2 l = d.game.screenOf(*d.game.find("Left"));
  PushMouse(SDL_MOUSEBUTTONDOWN, l, SDL_TOUCH_MOUSEID);
  PushMouse(SDL_MOUSEBUTTONUP, l, SDL_TOUCH_MOUSEID);
  d.poll();
  d.game.frame();
  EXPECT_EQ(left->downs, 1);

  // The real mouse is pointer 0; hovering without a button already enters.
  int enters = left->enters;
  PushMouse(SDL_MOUSEMOTION, l);
  d.poll();
  d.game.frame();
  EXPECT_EQ(left->enters, enters + 1);
  PushMouse(SDL_MOUSEBUTTONDOWN, l);
  PushMouse(SDL_MOUSEBUTTONUP, l);
  d.poll();
  d.game.frame();
  EXPECT_EQ(left->ids, (std::vector<int>{1, 0}));

  PushKey(SDLK_AC_BACK);
  d.poll();
  d.game.frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  d.game.frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  PushKey(SDLK_ESCAPE);
  d.poll();
  d.game.frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
}

TEST(FrontendInput, F9WritesTheSceneDumpF12ReachesTheGameAndClosingEndsTheLoop) {
  std::string path = (std::filesystem::temp_directory_path() / "sm-frontend-dump.json").string();
  std::filesystem::remove(path);
  Drawn d(480, 270, path);
  d.start([] { Target("Somebody", {0, 0}); });
  PushKey(SDLK_F12);
  d.poll();
  d.game.frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::F12));
  EXPECT_FALSE(std::filesystem::exists(path));
  PushKey(SDLK_F9);
  d.poll();
  std::ifstream in(path);
  ASSERT_TRUE(in.good());
  auto dump = nlohmann::json::parse(in);
  bool found = false;
  for (auto& o : dump["objects"]) found = found || o["name"] == "Somebody";
  EXPECT_TRUE(found);
  std::filesystem::remove(path);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(d.fe->PollEvents(d.game.engine()));
}

// ---------------------------------------------------------------- scrolling

namespace {
ScrollRect* BuildScroller(bool inertia) {
  auto& view = Box("View", nullptr, {0, 0}, {1000, 300});
  view.AddComponent<Image>().color = {1, 1, 1, 1};
  auto& content = Box("Content", &view, {}, {0, 260});
  auto& row = content.AddComponent<HorizontalLayoutGroup>();
  row.spacing = 100;
  for (int i = 0; i < 10; ++i) Box("Tile" + std::to_string(i), &content, {}, {200, 200});
  row.Layout();  // 10 × 200 + 9 × 100 = 2900 wide: 1900 to scroll
  auto& s = view.AddComponent<ScrollRect>();
  s.content = &content;
  s.inertia = inertia;
  return &s;
}
}  // namespace

TEST(FrontendScroll, EndsDragsAndClamping) {
  Harness game;  // 1920 × 1080: one screen pixel per reference pixel
  ScrollRect* s = nullptr;
  game.start([&] { SceneManager::Register(0, "T", [&] { s = BuildScroller(false); }); });
  game.frame();
  GameObject* view = game.find("View");
  GameObject* content = game.find("Content");
  auto left = [](GameObject* g) { return g->worldRect().x; };
  auto right = [](GameObject* g) { return g->worldRect().x + g->worldRect().w; };

  EXPECT_EQ(s->horizontalNormalizedPosition(), 0);
  EXPECT_NEAR(left(content), left(view), 0.01);  // 0: the left ends meet
  s->SetHorizontalNormalizedPosition(1);
  game.frame();
  EXPECT_NEAR(right(content), right(view), 0.01);  // 1: the right ends meet
  for (float asked : {-0.5f, 2.f}) {
    s->SetHorizontalNormalizedPosition(asked);
    EXPECT_EQ(s->horizontalNormalizedPosition(), asked < 0 ? 0.f : 1.f);
  }

  // Dragging 380 pixels to the left moves 380 / 1900 of the way.
  s->SetHorizontalNormalizedPosition(0);
  game.frame();
  Vec2 from = game.screenOf(*view);
  game.dragScreen(from, from + Vec2{-380, 0}, 19);
  EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.2f, 0.002f);
  EXPECT_NEAR(left(content), left(view) - 380, 0.5);
  // Drags past either end stop at that end.
  for (int i = 0; i < 3; ++i) game.dragScreen(from + Vec2{450, 0}, from + Vec2{-450, 0}, 30);
  EXPECT_EQ(s->horizontalNormalizedPosition(), 1);
  EXPECT_NEAR(right(content), right(view), 0.01);
  for (int i = 0; i < 3; ++i) game.dragScreen(from + Vec2{-450, 0}, from + Vec2{450, 0}, 30);
  EXPECT_EQ(s->horizontalNormalizedPosition(), 0);
  EXPECT_NEAR(left(content), left(view), 0.01);
}

TEST(FrontendScroll, AFlickGlidesOnAndStaysInsideTheEnds) {
  Harness game;
  ScrollRect* s = nullptr;
  game.start([&] { SceneManager::Register(0, "T", [&] { s = BuildScroller(true); }); });
  Vec2 from = game.screenOf(*game.find("View"));
  game.dragScreen(from, from + Vec2{-300, 0}, 5);  // fast
  float released = s->horizontalNormalizedPosition();
  game.runFor(5);
  float settled = s->horizontalNormalizedPosition();
  EXPECT_GT(settled, released);
  EXPECT_LE(settled, 1);
  game.runFor(1);
  EXPECT_EQ(s->horizontalNormalizedPosition(), settled);  // and then it rests
}

// ---------------------------------------------------------------- text

namespace {
int VisibleCharacters(const std::string& rich) {
  int n = 0;
  for (auto& run : ParseRichText(rich, {}))
    for (char32_t c : DecodeUtf8(run.text)) n += !IsBlank(c);
  return n;
}
bool Inside(const CharBox& b, Vec2 p) {
  return p.x >= b.corners[0].x && p.x <= b.corners[1].x && p.y <= b.corners[0].y &&
         p.y >= b.corners[2].y;
}
}  // namespace

TEST(FrontendText, OneBoxPerVisibleCharacterAndNoneForASpace) {
  Drawn d;
  Text* label = nullptr;
  d.start([&] {
    label = &Box("Label", nullptr, {}, {1400, 200}).AddComponent<Text>();
    label->text = "Hi <b>there</b>, <color=#FF0000>Тени</color>!";
  });
  auto boxes = LayoutText(*label);
  ASSERT_EQ(static_cast<int>(boxes.size()), VisibleCharacters(label->text));
  ASSERT_EQ(boxes.size(), 13u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GT(boxes[i].corners[1].x, boxes[i].corners[0].x);
    EXPECT_NEAR(boxes[i].corners[0].y - boxes[i].corners[3].y, 48, 0.01);  // 1.2 em lines
    if (i) {
      EXPECT_GE(boxes[i].corners[0].x, boxes[i - 1].corners[1].x - 0.5f);
    }
  }
  // The space between "Hi" and "there": a tap there lands on no letter.
  Vec2 gap{(boxes[1].corners[1].x + boxes[2].corners[0].x) / 2,
           (boxes[1].corners[0].y + boxes[1].corners[2].y) / 2};
  EXPECT_GT(boxes[2].corners[0].x - boxes[1].corners[1].x, 5);
  for (auto& b : boxes) EXPECT_FALSE(Inside(b, gap));
  // Centred on the rectangle's pivot.
  EXPECT_NEAR(boxes.front().corners[0].x + boxes.back().corners[1].x, 0, 4);
}

TEST(FrontendText, WrappingBreaksAtSpacesWithinTheWidth) {
  Drawn d;
  Text* label = nullptr;
  d.start([&] {
    label = &Box("Label", nullptr, {}, {300, 400}).AddComponent<Text>();
    label->text = "one two three four five шесть";
    label->alignment = TextAnchor::UpperLeft;
  });
  auto boxes = LayoutText(*label);
  ASSERT_EQ(static_cast<int>(boxes.size()), VisibleCharacters(label->text));
  std::set<float> tops;
  for (auto& b : boxes) {
    tops.insert(b.corners[0].y);
    EXPECT_GE(b.corners[0].x, -150.5f);
    EXPECT_LE(b.corners[1].x, 150.5f);
  }
  EXPECT_GE(tops.size(), 2u);
  EXPECT_NEAR(*tops.rbegin(), 200, 0.01);  // the first line at the top edge
  label->wrap = false;
  std::set<float> one;
  for (auto& b : LayoutText(*label)) one.insert(b.corners[0].y);
  EXPECT_EQ(one.size(), 1u);
}

TEST(FrontendText, TheBoxesLieOverTheDrawnLetters) {
  for (int width : {960, 480}) {  // half and a quarter of the reference size
    Drawn d(width, width * 9 / 16);
    d.start([&] {
      Box("Paper", nullptr, {}, {1920, 1080}).AddComponent<Image>().color = {1, 1, 1, 1};
      auto& t = Box("Label", nullptr, {100, 50}, {1200, 300}).AddComponent<Text>();
      t.text = "Hi <b>there</b> Тени";
      t.fontSize = 90;
      t.color = {0, 0, 0, 1};
    });
    Picture f = d.frame();
    GameObject* go = d.game.find("Label");
    auto boxes = LayoutText(*go->GetComponent<Text>());
    ASSERT_EQ(boxes.size(), 11u);
    Vec2 pivot = Camera::WorldToScreenPoint(go->position());
    const float s = width / 1920.f;
    auto dark = [&](float x0, float x1, float y0, float y1) {
      int n = 0;
      for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x)
          n += PixelAt(f, {float(x), float(y)})[0] < 128;
      return n;
    };
    float top = pivot.y - boxes[0].corners[0].y * s, bottom = pivot.y - boxes[0].corners[2].y * s;
    for (auto& b : boxes)
      EXPECT_GT(dark(pivot.x + b.corners[0].x * s, pivot.x + b.corners[1].x * s, top, bottom), 0);
    // No ink in the spaces, nor left of the first letter or right of the last.
    for (int i : {1, 6}) {  // "Hi|there", "there|Тени"
      float x0 = pivot.x + boxes[i].corners[1].x * s + 2,
            x1 = pivot.x + boxes[i + 1].corners[0].x * s - 2;
      EXPECT_EQ(dark(x0, x1, top, bottom), 0) << i << " at " << width;
    }
    EXPECT_EQ(dark(pivot.x + boxes[0].corners[0].x * s - 40,
                   pivot.x + boxes[0].corners[0].x * s - 3, top, bottom),
              0);
    EXPECT_EQ(dark(pivot.x + boxes.back().corners[1].x * s + 3,
                   pivot.x + boxes.back().corners[1].x * s + 40, top, bottom),
              0);
  }
}

// ---------------------------------------------------------------- sound timing

namespace {
struct ClipTimer : Component {
  ClipRef clip;
  long started = -1, fired = -1;
  void Start() override { StartCoroutine(Play()); }
  Routine Play() {
    started = Time::frameCount();
    GetComponent<AudioSource>()->PlayOneShot(clip);
    co_await WaitForSeconds(clip->length);
    fired = Time::frameCount();
  }
};
// A front end with no pixels and the sound device under test.
struct SoundOnly : Frontend {
  explicit SoundOnly(bool silent) : sound(MakeMixerAudio(silent)) {}
  ~SoundOnly() override { Engine::current().SetFrontend(nullptr); }
  Renderer& renderer() override { return *pixels; }
  AudioDevice& audio() override { return *sound; }
  bool PollEvents(Engine&) override { return true; }
  std::unique_ptr<Renderer> pixels = MakeNullRenderer(1920, 1080);
  std::unique_ptr<AudioDevice> sound;
};
}  // namespace

TEST(FrontendSound, AClipLengthWaitEndsOnTheSameFrameWithOrWithoutADevice) {
  for (bool silent : {true, false}) {
    Harness game;
    SoundOnly fe(silent);  // without a device, false falls back to the silent one
    game.engine().SetFrontend(&fe);
    ClipTimer* timer = nullptr;
    game.start([&] {
      SceneManager::Register(0, "T", [&] {
        auto& go = GameObject::Create("Timer");
        go.AddComponent<AudioSource>();
        timer = &go.AddComponent<ClipTimer>();
        timer->clip = Assets::LoadClip("Sounds/pickItem003");
      });
    });
    ASSERT_TRUE(timer->clip);
    ASSERT_GT(timer->clip->length, 0.05f);
    ASSERT_TRUE(game.runUntil([&] { return timer->fired >= 0; }, 5));
    const long expected =
        timer->started + static_cast<long>(std::ceil(timer->clip->length / Harness::kFrame - 1e-4));
    EXPECT_EQ(timer->fired, expected) << (silent ? "silent" : "device");
    EXPECT_EQ(game.sounds(), std::vector<std::string>{"Sounds/pickItem003"});
  }
}

namespace {
// The sound device's own thread: there while the device is open, waking every buffer.
int SoundThreads() {
  int n = 0;
  for (auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) ++n;
  }
  return n;
}
// The thread names itself once it runs: a moment after the device opens.
int SoundThreadsSoon() {
  for (int k = 0; k < 50 && SoundThreads() == 0; ++k) SDL_Delay(10);
  return SoundThreads();
}
// Rests the device as the window's loop does between frames, until it has rested or `seconds`
// have passed; the seconds it took.
double RestFor(AudioDevice& sound, double seconds) {
  const Uint64 from = SDL_GetTicks64();
  while (SDL_GetTicks64() - from < seconds * 1000) {
    sound.Rest();
    if (SoundThreads() == 0) break;
    SDL_Delay(20);
  }
  return (SDL_GetTicks64() - from) / 1000.0;
}
}  // namespace

// Music off and no effect left: the device closes and stops waking the game; the next effect
// opens it again at once, and music keeps it open.
TEST(FrontendSound, ADeviceWithNothingToPlayRestsAndWakesForTheNextEffect) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a device nobody hears, with a real device's thread
  Harness game;                           // the clips earlier tests decoded go with their cache
  // Earlier tests in this process may have opened the device (a silent one, to decode their
  // clips): it starts closed and unchosen here, as in a run of its own.
  ResetMixerAudio();
  ASSERT_EQ(SoundThreads(), 0) << "the device of earlier tests is closed";
  SoundOnly fe(false);
  game.engine().SetFrontend(&fe);
  AudioSource *music = nullptr, *effects = nullptr;
  game.start([&] {
    SceneManager::Register(0, "T", [&] {
      music = &GameObject::Create("Music").AddComponent<AudioSource>();
      music->loop = true;
      music->clip = Assets::LoadClip("Music/DarkRed");
      effects = &GameObject::Create("Effects").AddComponent<AudioSource>();
    });
  });
  ClipRef pop = Assets::LoadClip("Sounds/pop");
  ASSERT_TRUE(pop && music->clip);
  ASSERT_EQ(SoundThreadsSoon(), 1) << "open for the clips";

  double rested = RestFor(*fe.sound, 4);
  EXPECT_EQ(SoundThreads(), 0) << "nothing plays: the device rests";
  EXPECT_GT(rested, 1.0) << "not between two taps";

  effects->PlayOneShot(pop);
  EXPECT_EQ(SoundThreadsSoon(), 1) << "the effect opens it again";
  // A muted effect is never heard: it wakes nothing.
  RestFor(*fe.sound, 4);
  ASSERT_EQ(SoundThreads(), 0);
  effects->SetMute(true);
  effects->PlayOneShot(pop);
  EXPECT_EQ(SoundThreadsSoon(), 0);
  effects->SetMute(false);

  music->Play();
  EXPECT_EQ(SoundThreadsSoon(), 1);
  RestFor(*fe.sound, 2.5);
  EXPECT_EQ(SoundThreads(), 1) << "music on: the device stays open";
  music->Stop();
  RestFor(*fe.sound, 4);
  EXPECT_EQ(SoundThreads(), 0);
  // Music again after a rest: the device opens with the format the clips were decoded for.
  music->Play();
  EXPECT_EQ(SoundThreadsSoon(), 1);
  EXPECT_TRUE(music->isPlaying());
}

// ---------------------------------------------------------------- the demo

TEST(FrontendDemo, ShowsAPictureItsShadowTextASoundButtonAndAScroller) {
  Drawn d(960, 540);
  d.game.start([] { SceneManager::Register(9, "Demo", BuildDemoScene); }, 9);
  ASSERT_NE(d.game.find("Title"), nullptr);
  EXPECT_EQ(d.game.find("Title")->GetComponent<Text>()->text, "Shadow Match — Тени");
  EXPECT_EQ(LayoutText(*d.game.find("Title")->GetComponent<Text>()).size(), 16u);

  // The shadow's middle is exactly its flat colour.
  Picture f = d.frame();
  EXPECT_EQ(PixelAt(f, d.at("Shadow", 0.5f, 0.5f)), (RGBA{51, 56, 77, 255}));
  RGBA lion = PixelAt(f, d.at("Picture", 0.5f, 0.5f));
  EXPECT_NE(lion, (RGBA{51, 56, 77, 255}));

  d.game.tap(d.game.find("SoundButton"));
  EXPECT_EQ(d.game.sounds(), std::vector<std::string>{"Sounds/pickItem003"});

  auto* anim = d.game.find("Picture")->GetComponent<Animator>();
  EXPECT_EQ(anim->playing(), "Wobble");
  d.game.runFor(0.4);
  EXPECT_GT(std::fabs(d.game.find("Picture")->localRotation), 1);
  d.game.runFor(3);
  EXPECT_EQ(anim->playing(), "Wobble");  // it loops

  auto* scroll = d.game.find("ScrollView")->GetComponent<ScrollRect>();
  Vec2 from = d.game.screenOf(*d.game.find("ScrollView"));
  d.game.dragScreen(from, from + Vec2{-200, 0}, 10);
  EXPECT_GT(scroll->horizontalNormalizedPosition(), 0.05f);
}

TEST(FrontendDemo, HeadlessScreenshotIsTheReferenceSize) {
  ScratchDir scratch;
  const std::string& dir = scratch.path;
  ASSERT_FALSE(dir.empty());
  std::string error;
  bool help = false;
  auto flags = ParseFlags({"--headless", "--fast", "--demo", "--quit-after", "0.2", "--screenshot",
                           dir + "/s.png", "--data-dir", dir},
                          error, help);
  ASSERT_TRUE(flags) << error;
  ASSERT_EQ(RunGame(*flags), 0);
  std::ifstream in(dir + "/s.png", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto shot = Assets::DecodePicture(bytes);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 1920);
  EXPECT_EQ(shot->height, 1080);
  std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- the renderer choice

TEST(RendererChoice, ASoftwareRasterizerOrNoAccelerationGetsTheSoftwareCanvas) {
  struct Case {
    const char* asked;
    RendererProbe probe;
    bool software;
  } cases[] = {
      {"", {true, true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"}, true},
      {"", {true, true, "opengl", "softpipe"}, true},
      {"", {true, true, "opengles2", "Mesa OffScreen / swrast"}, true},
      {"", {true, true, "opengl", "zink (lavapipe)"}, true},
      {"", {true, true, "opengl", "Software Rasterizer"}, true},
      {"", {true, false, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, true},
      {"", {false, false, "", "", "No matching GL pixel format available"}, true},
      {"", {true, true, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, false},
      {"", {true, true, "opengl", "AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)"}, false},
      {"", {true, true, "opengles2", "Mali-G52"}, false},
      {"gl", {true, true, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"}, false},
      {"software", {true, true, "opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2"}, true},
  };
  for (auto& c : cases) {
    RendererChoice choice = ChooseRenderer(c.asked, c.probe);
    EXPECT_EQ(choice.software, c.software) << c.asked << " " << c.probe.gl << " " << choice.why;
    EXPECT_FALSE(choice.why.empty());
  }
  EXPECT_NE(ChooseRenderer("", cases[0].probe).why.find("llvmpipe"), std::string::npos)
      << "the log says why";

  std::string error;
  bool help = false;
  EXPECT_EQ(ParseFlags({"--software"}, error, help)->renderer, "software");
  EXPECT_EQ(ParseFlags({"--renderer", "gl"}, error, help)->renderer, "gl");
  EXPECT_EQ(ParseFlags({}, error, help)->renderer, "");
  EXPECT_FALSE(ParseFlags({"--renderer", "vulkan"}, error, help));
  EXPECT_NE(error.find("gl or software"), std::string::npos) << error;
}

TEST(RendererChoice, TheRememberedChoiceReadsBackOrNotAtAll) {
  RememberedRenderer r{"x11",
                       "Mesa/X.org",
                       "llvmpipe (LLVM 15.0.6, 256 bits)",
                       "4.5 (Compatibility Profile) Mesa 22.3.6",
                       true,
                       "a software rasterizer"};
  auto back = ParseRememberedRenderer(FormatRememberedRenderer(r));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->SameMachine(r));
  EXPECT_EQ(back->software, true);
  EXPECT_EQ(back->why, r.why);
  r.software = false;
  EXPECT_EQ(ParseRememberedRenderer(FormatRememberedRenderer(r))->software, false);

  // Anything else is no memory at all: the probe looks again.
  const char* broken[] = {
      "",
      "{",
      "[]",
      "null",
      R"({"videoDriver": "x11", "glVendor": "", "glRenderer": "", "glVersion": "", "why": ""})",
      R"({"videoDriver": "x11", "glVendor": "", "glRenderer": "", "glVersion": "", "why": "",
          "renderer": "vulkan"})",
      R"({"videoDriver": "", "glVendor": "", "glRenderer": "", "glVersion": "", "why": "",
          "renderer": "gpu"})",
      R"({"videoDriver": "x11", "glVendor": 3, "glRenderer": "", "glVersion": "", "why": "",
          "renderer": "gpu"})",
  };
  for (const char* text : broken) EXPECT_FALSE(ParseRememberedRenderer(text)) << text;
  // Another machine: any of the four strings differs.
  RememberedRenderer other = r;
  other.glVersion = "4.5 (Compatibility Profile) Mesa 23.0.0";
  EXPECT_FALSE(other.SameMachine(r));
  other = r;
  other.videoDriver = "wayland";
  EXPECT_FALSE(other.SameMachine(r));
}

namespace {
// The real game in a window of its own, from the menu to a board of the same seed each time.
struct Windowed {
  explicit Windowed(const std::string& renderer, const std::string& dataDir = "")
      : game([&] {
          HarnessOptions o;
          o.dataDir = dataDir;
          o.width = 640;
          o.height = 360;
          o.draw = true;
          return o;
        }()) {
    FrontendOptions fo;
    fo.headless = false;
    fo.renderer = renderer;
    fo.width = 640;
    fo.height = 360;
    logFrom = game.logLines().size();
    fe = MakeSdlFrontend(fo);
    if (fe) game.engine().SetFrontend(fe.get());
  }
  Picture board() {
    EXPECT_TRUE(RunToMenu(game));
    MainMenuController::globalPackName = "Farm";
    SceneManager::LoadScene(2);
    EXPECT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
    game.runFor(1);
    fe->PollEvents(game.engine());
    game.engine().Invalidate();
    game.frame();
    auto p = fe->renderer().ReadPixels();
    EXPECT_TRUE(p.has_value());
    return p ? *p : Picture{};
  }
  /// The renderer lines of the log, once the probe (if one looks) has answered.
  std::vector<std::string> rendererLines() {
    auto lines = [&] {
      std::vector<std::string> found;
      auto log = game.logLines();
      for (size_t i = logFrom; i < log.size(); ++i)
        if (log[i].find("Renderer: ") != std::string::npos) found.push_back(log[i]);
      return found;
    };
    for (Uint64 until = SDL_GetTicks64() + 6000; SDL_GetTicks64() < until;) {
      auto found = lines();
      if (!found.empty() && found.back().find("until the renderer probe") == std::string::npos)
        return found;
      // Frames drawn meanwhile, as the window's loop draws them: the probe looks after the first.
      game.engine().Invalidate();
      game.frame();
      fe->PollEvents(game.engine());
      SDL_Delay(10);
    }
    return lines();
  }
  Harness game;
  size_t logFrom = 0;  // this window's lines of the log start here
  std::unique_ptr<Frontend> fe;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The GPU as a fresh run of the game finds it. A process keeps its first look for its life, and
// an earlier test in this one may have looked with the OpenGL library taken away.
RendererProbe FreshProbe() {
  RendererProbe p;
  const std::string look = "'" + std::string(SM_GAME_BINARY) + "' --renderer-probe";
  std::FILE* out = popen(look.c_str(), "r");
  if (!out) {
    p.error = "cannot start " + look;
    return p;
  }
  std::string text;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  pclose(out);
  std::istringstream lines(text);
  std::string opened, accelerated;
  if (std::getline(lines, opened) && std::getline(lines, accelerated) &&
      std::getline(lines, p.name) && std::getline(lines, p.gl) && std::getline(lines, p.vendor) &&
      std::getline(lines, p.version) && std::getline(lines, p.error)) {
    p.opened = opened == "1";
    p.accelerated = accelerated == "1";
  } else {
    p.error = "the probe gave no answer: " + text;
  }
  return p;
}
}  // namespace

// Needs a display: ctest runs it under Xvfb (Mesa's software OpenGL) where xvfb-run is there.
TEST(RendererWindow, SoftwareOpenGlGetsTheSoftwareCanvasAndTheGpuPathDrawsTheSameFrame) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_FAIL() << "no display (DISPLAY unset): run under xvfb-run";
  RendererProbe probe = FreshProbe();
  ASSERT_TRUE(probe.opened) << probe.error;
  const bool softGl = !probe.accelerated || IsSoftwareRasterizer(probe.gl);
  Picture chosen, gl;
  {
    Windowed w("");
    ASSERT_TRUE(w.fe);
    auto log = w.rendererLines();
    ASSERT_FALSE(log.empty());
    auto line = log.end() - 1;
    if (softGl)
      EXPECT_NE(line->find("software canvas"), std::string::npos) << probe.gl << ": " << *line;
    else
      EXPECT_EQ(line->find("software canvas"), std::string::npos) << probe.gl << ": " << *line;
    chosen = w.board();
  }
  {
    Windowed w("gl");
    ASSERT_TRUE(w.fe);
    gl = w.board();
    // Two seconds of drawn frames later the GPU's textures stand in for the decoded pixels;
    // lost with the device, they are made again from the files, the same.
    for (int k = 0; k < 200; ++k) {
      w.game.engine().Invalidate();
      w.game.frame();
    }
    PictureRef background = w.game.find("Background")->GetComponent<Image>()->picture;
    ASSERT_TRUE(background);
    EXPECT_TRUE(background->rgba.empty()) << "the texture stands in for it";
    EXPECT_GT(background->width, 0);
    static_cast<SdlRenderer&>(w.fe->renderer()).DropTextures();
    w.game.engine().Invalidate();
    w.game.frame();
    auto again = w.fe->renderer().ReadPixels();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->rgba == gl.rgba) << "drawn again from pixels decoded again";
    EXPECT_FALSE(background->rgba.empty());
  }
  ASSERT_EQ(chosen.width, 640);
  ASSERT_EQ(gl.width, chosen.width);
  ASSERT_EQ(gl.height, chosen.height);
  // Both smooth-scale the same pictures; rounding and edge filtering differ a little.
  double sum = 0;
  size_t far = 0;
  for (size_t i = 0; i < gl.rgba.size(); ++i) {
    int d = std::abs(gl.rgba[i] - chosen.rgba[i]);
    sum += d;
    far += d > 48;
  }
  EXPECT_LT(sum / gl.rgba.size(), 2.0);
  EXPECT_LT(static_cast<double>(far) / gl.rgba.size(), 0.01);
  std::printf("mean difference %.3f, %.4f %% of channels more than 48 apart\n",
              sum / gl.rgba.size(), 100.0 * far / gl.rgba.size());
}

// A picture goes to the GPU a band of rows at a time: every row lands where it belongs, at its
// full size and in the halved copy a picture shown at half its size keeps.
TEST(RendererWindow, EveryRowOfATallPictureReachesTheScreen) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_FAIL() << "no display (DISPLAY unset): run under xvfb-run";
  // Stripes two pixels wide each way, each row stripe a colour of its own: the halved copy of
  // a stripe is the stripe's colour again.
  const int w = 600, h = 332;
  auto stripe = [](int sx, int sy) { return RGBA{sy % 256, sy * 37 % 256, sx % 200, 255}; };
  PictureRef pic = MakePicture(w, h, [&](int x, int y) { return stripe(x / 2, y / 2); });
  struct Case {
    const char* name;
    int shown;  // pixels of the screen per two of the picture
  } cases[] = {{"full size", 2}, {"half size", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawn d(640, 360, "", true);  // a third of the reference canvas
    d.start([&] {
      Box("Ground", nullptr, {}, {1920, 1080}).AddComponent<Image>().color = {0, 0, 0, 1};
      Box("Tall", nullptr, {}, {w * 1.5f * c.shown, h * 1.5f * c.shown})
          .AddComponent<Image>()
          .picture = pic;
    });
    Picture f = d.frame();
    ASSERT_EQ(f.width, 640);
    Rect r = d.game.engine().ScreenRectOf(*d.game.find("Tall"));
    ASSERT_EQ(std::lround(r.w), w * c.shown / 2);
    ASSERT_EQ(std::lround(r.h), h * c.shown / 2);
    int wrong = 0, firstWrong = -1;
    for (int y = 0; y < std::lround(r.h); ++y)
      for (int x = 0; x < std::lround(r.w); ++x) {
        RGBA want = c.shown == 2 ? stripe(x / 2, y / 2) : stripe(x, y);
        RGBA got = PixelAt(f, {r.x + x + 0.5f, r.y + y + 0.5f});
        bool same = true;
        for (int k = 0; k < 3; ++k) same = same && std::abs(got[k] - want[k]) <= 2;
        if (!same && wrong++ == 0) firstWrong = y;
      }
    EXPECT_EQ(wrong, 0) << "first wrong row " << firstWrong;
  }
}

// A machine whose GPU renderer no longer starts (here: its OpenGL library gone) although it was
// remembered as working: the window draws in software at once, the probe looks again, and the
// next start remembers what it found.
TEST(RendererWindow, ARememberedGpuThatFailsToStartFallsBackToTheProbe) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_FAIL() << "no display (DISPLAY unset): run under xvfb-run";
  auto dir = std::filesystem::temp_directory_path() / ("sm-renderer-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  RememberedRenderer gpu{"x11",
                         "Mesa",
                         "Mesa Intel(R) UHD Graphics 620 (KBL GT2)",
                         "4.6 (Compatibility Profile) Mesa 22.3.6",
                         false,
                         "opengl"};
  std::ofstream(dir / "renderer.json") << FormatRememberedRenderer(gpu);

  setenv("SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so.1", 1);
  {
    Windowed w("", dir.string());
    ASSERT_TRUE(w.fe) << "a window, drawn in software";
    auto lines = w.rendererLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("GPU renderer failed to start"), std::string::npos)
        << lines.front();
    EXPECT_NE(lines.back().find("software canvas"), std::string::npos) << lines.back();
    // It draws: the menu's background, not an empty frame.
    Picture shown = w.board();
    ASSERT_EQ(shown.width, 640);
    std::set<std::uint32_t> colours;
    for (size_t i = 0; i < shown.rgba.size(); i += 4 * 97)
      colours.insert(shown.rgba[i] | shown.rgba[i + 1] << 8 | shown.rgba[i + 2] << 16);
    EXPECT_GT(colours.size(), 20u) << "a drawn board";
  }
  unsetenv("SDL_OPENGL_LIBRARY");
  auto remembered = ParseRememberedRenderer(ReadAll(dir / "renderer.json"));
  ASSERT_TRUE(remembered) << ReadAll(dir / "renderer.json");
  EXPECT_TRUE(remembered->software);
  EXPECT_FALSE(remembered->SameMachine(gpu)) << "what the probe found, not the old GPU";

  {
    Windowed w("", dir.string());
    ASSERT_TRUE(w.fe);
    auto lines = w.rendererLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("software canvas"), std::string::npos) << lines.front();
    EXPECT_NE(lines.front().find("(remembered)"), std::string::npos) << lines.front();
  }
  std::filesystem::remove_all(dir);
}

TEST(RendererWindow, TheGameLooksAtItsGpuInAFreshRunOfItself) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_FAIL() << "no display (DISPLAY unset): run under xvfb-run";
  auto dir = std::filesystem::temp_directory_path() / ("sm-probe-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // A first start: the window opens in software and the game, run again to look at the GPU,
  // answers once the first frame is out; the answer is remembered for the next start.
  const std::string game = SM_GAME_BINARY;
  const std::string start = "SDL_AUDIODRIVER=dummy '" + game + "' --data-dir '" + dir.string() +
                            "' --quit-after 3 >/dev/null 2>&1";
  ASSERT_EQ(std::system(start.c_str()), 0);
  auto remembered = ParseRememberedRenderer(ReadAll(dir / "renderer.json"));
  ASSERT_TRUE(remembered) << "no answer remembered: " << ReadAll(dir / "renderer.json");
  EXPECT_FALSE(remembered->videoDriver.empty());
  EXPECT_TRUE(remembered->software || !remembered->glRenderer.empty()) << remembered->why;
  // The look on its own: the seven lines of an answer on its standard output.
  const std::string look =
      "'" + game + "' --renderer-probe > '" + (dir / "look.txt").string() + "'";
  ASSERT_EQ(std::system(look.c_str()), 0);
  std::istringstream lines(ReadAll(dir / "look.txt"));
  int count = 0;
  for (std::string line; std::getline(lines, line);) ++count;
  EXPECT_EQ(count, 7);
  std::filesystem::remove_all(dir);
}

// The window starts without the locale's compose sequences (reading them was a quarter of the
// time to the first window); what the game starts afterwards, a link's browser, still finds the
// user's setting, or none. Tried in a child of this process: the only thread there, as the game
// is when its window opens.
TEST(RendererWindow, TheWindowLeavesTheUsersComposeSettingAsItWas) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_FAIL() << "no display (DISPLAY unset): run under xvfb-run";
  for (const char* users : {"", "/home/someone/.XCompose"}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      struct stat task {};
      if (stat("/proc/self/task", &task) != 0 || task.st_nlink != 3) _exit(5);  // not alone
      if (*users)
        setenv("XCOMPOSEFILE", users, 1);
      else
        unsetenv("XCOMPOSEFILE");
      FrontendOptions fo;
      fo.headless = false;
      fo.renderer = "software";
      fo.width = 320;
      fo.height = 200;
      auto fe = MakeSdlFrontend(fo);
      if (!fe) _exit(2);
      const char* now = std::getenv("XCOMPOSEFILE");
      _exit(*users ? (now && std::string(now) == users ? 0 : 3) : (now ? 4 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << (*users ? "with the user's own" : "with none") << " compose setting: "
        << std::array{"",
                      "",
                      "no window",
                      "the user's setting was lost",
                      "a setting was left behind",
                      "the child was not alone"}
               .at(std::min(WEXITSTATUS(status), 5));
  }
}
