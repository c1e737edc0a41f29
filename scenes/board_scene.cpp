#include "device/ButtonSaveScreenshot.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "play/BalloonGenerator.h"
#include "play/BoardKeys.h"
#include "play/BoardLayout.h"
#include "play/DestroyArea.h"
#include "play/GameController.h"
#include "play/HelpHandController.h"
#include "play/ItemController.h"
#include "play/PickAndPlace.h"
#include "play/StencilController.h"
#include "scenes/board_templates.h"
#include "scenes/house_ads_templates.h"
#include "scenes/menu_templates.h"
#include "scenes/scenes.h"
#include "shell/AccessSettings.h"
#include "shell/ChildAge.h"

using namespace engine;

namespace {

// Stencils are drawn at the pictures' own size inside areas scaled down by this, and a
// carried item grows to the same size, so it covers its silhouette exactly.
constexpr float kStencilScale = 0.42f;
// The pieces of a board: one for each picture the child's age asks for (set in the grown-ups'
// corner), five without an age. They start where the wide board has them; BoardLayout moves
// them for the window's shape once the pictures are drawn.
using WidePlan = std::vector<BoardLayout::Slot>;

GameObject& MakeItemSlot(GameObject& parent, int k, const WidePlan& wide, bool calm) {
  auto& slot = GameObject::Create("Item" + std::to_string(k), &parent);
  slot.SetSize(kItemBox);
  slot.localPosition = {wide[k].item.x, wide[k].item.y, 0};
  auto& hit = slot.AddComponent<Image>();  // takes the finger over the whole box
  hit.color = {1, 1, 1, 0};
  auto& item = slot.AddComponent<ItemController>();
  item.dragScale = kStencilScale;
  item.offset = 0.6f;
  item.animationsNumber = 5;
  auto& anim = slot.AddComponent<Animator>();
  anim.clips = board::FunMotions(item, calm);

  // Behind the picture: its outline in warm yellow while it is lifted by a tap.
  auto& glow = GameObject::Create("Glow", &slot);
  auto& glowImage = glow.AddComponent<Image>();
  glowImage.silhouette = true;
  glowImage.color = {1, 0.84f, 0.25f, 1};
  glowImage.raycastTarget = false;
  glow.SetActive(false);
  item.glowObject = &glow;

  auto& picture = GameObject::Create("ItemImage", &slot);
  picture.SetSize(kItemBox);
  picture.AddComponent<Image>().raycastTarget = false;
  item.itemImageObject = &picture;
  return slot;
}

GameObject& MakeStencil(GameObject& area, int j, bool calm) {
  auto& stencil = GameObject::Create("Stencil" + std::to_string(j), &area);
  stencil.SetSize({640, 640});
  stencil.localPosition = {0, 0, 0};
  auto& image = stencil.AddComponent<Image>();
  image.silhouette = true;
  // Soft dark slate, fully opaque: clouds or waves showing through would give one shadow
  // two tones, and a two-year-old matches the outline only if it reads as one shape.
  image.color = {0.18f, 0.22f, 0.30f, 1};
  image.raycastTarget = false;
  auto& anim = stencil.AddComponent<Animator>();
  anim.clips.push_back(board::WrongStencilEnter(calm));
  stencil.AddComponent<StencilController>().starsPrefab = board::StarBurst(1 / kStencilScale, calm);
  return stencil;
}

// The board's pieces, each made on the canvas in drawing order (what is made later is drawn
// over and takes the finger first).

// Whatever floats out of it (balloons) is removed. First, so that everything drawn after it
// takes the finger before it does.
GameObject& MakeRemovalArea(GameObject& canvas) {
  auto& removal = GameObject::Create("DestroyArea", &canvas);
  removal.localPosition = {0, -350, 0};
  removal.SetSize({2600, 2400});
  removal.AddComponent<Collider2D>().isTrigger = true;
  removal.AddComponent<DestroyArea>();
  return removal;
}

Image& MakeBackground(GameObject& canvas) {
  auto& background = GameObject::Create("Background", &canvas);
  background.SetSize({1920, 1080});
  auto& backgroundImage = background.AddComponent<Image>();
  backgroundImage.color = {1, 1, 1, 1};
  backgroundImage.raycastTarget = false;
  background.AddComponent<CoverScreen>();  // no bars on a 4:3 tablet or a 20:9 phone
  return backgroundImage;
}

GameObject& MakeBalloonGenerator(GameObject& canvas, bool calm) {
  auto& generatorObject = GameObject::Create("BalloonGenerator", &canvas);
  // Balloons start at the generator's world y taken as their local y, i.e. twice as low as
  // the generator: at -360 they rise into view from just under the bottom edge at once.
  generatorObject.localPosition = {0, -360, 0};
  generatorObject.SetSize({1800, 100});
  auto& generator = generatorObject.AddComponent<BalloonGenerator>();
  generator.balloonPrefab = board::Balloon(calm);
  // Calm: half as many balloons, rising at half the pace.
  generator.delayBetweenBalloonGeneration = calm ? 1 : 0.5f;
  generator.balloonsGeneratorLifeTime = 4;
  generator.startBalloonGenerationDelay = 0.5f;
  generator.balloonsTipesNumber = 5;
  return generatorObject;
}

GameObject& MakeNextButton(GameObject& canvas, Ref<GameController> gameRef, Text*& captionOut) {
  auto& next = GameObject::Create("NextButton", &canvas);
  next.localPosition = {780, -40, 0};
  next.SetSize({220, 220});
  auto& nextImage = next.AddComponent<Image>();
  nextImage.picture = Assets::LoadPicture("Textures/UI/Next");
  nextImage.preserveAspect = true;
  next.AddComponent<Button>().onClick.Add([gameRef] {
    if (auto* g = gameRef.get()) g->Restart();
  });
  // The caption in bold dark blue on a pale band, like the pack cards' captions: it reads on
  // every background.
  auto& band = GameObject::Create("NextButtonBand", &next);
  band.localPosition = {0, -150, 0};
  band.SetSize({340, 84});
  auto& bandImage = band.AddComponent<Image>();
  bandImage.picture = Assets::LoadPicture("Textures/UI/CaptionBand");
  bandImage.raycastTarget = false;
  auto& caption = GameObject::Create("NextButtonText", &band);
  caption.SetSize({340, 84});
  auto& captionText = caption.AddComponent<Text>();
  captionText.text = "Next";
  captionText.fontSize = 48;
  captionText.font = "Fonts/Andika-Bold";
  captionText.color = {0.13f, 0.22f, 0.50f, 1};
  next.SetActive(false);
  captionOut = &captionText;
  return next;
}

GameObject& MakeHomeButton(GameObject& canvas, Ref<GameController> gameRef) {
  auto& home = GameObject::Create("HomeButton", &canvas);
  home.localPosition = {-870, 470, 0};
  home.SetSize({140, 140});  // 48 CSS pixels even on a phone turned on its side
  auto& homeImage = home.AddComponent<Image>();
  homeImage.picture = Assets::LoadPicture("Textures/UI/Home");
  homeImage.preserveAspect = true;
  home.AddComponent<Button>().onClick.Add([gameRef] {
    if (auto* g = gameRef.get()) g->GoHome();
  });
  return home;
}

// For the grown-ups: small, in the window's top-right corner, away from the pictures, the
// silhouettes and the next button, where a child's drag does not pass.
GameObject& MakeScreenshotButton(GameObject& canvas) {
  auto& screenshot = GameObject::Create("ButtonSaveScreenshot", &canvas);
  screenshot.localPosition = {885, 495, 0};
  screenshot.SetSize({80, 80});
  auto& screenshotImage = screenshot.AddComponent<Image>();
  screenshotImage.picture = Assets::LoadPicture("Textures/UI/Camera");
  screenshot.AddComponent<Button>();
  auto& saveScreenshot = screenshot.AddComponent<ButtonSaveScreenshot>();
  saveScreenshot.Name = "ShadowMatch";
  saveScreenshot.NameSaveIndex = "IndexScreenshot";
  return screenshot;
}

GameObject& MakeHelpHand(GameObject& canvas, bool calm) {
  auto& handObject = GameObject::Create("HelpHand", &canvas);
  handObject.SetSize({186, 200});
  handObject.pivot = {0.35f, 0.96f};  // the fingertip
  auto& handImage = handObject.AddComponent<Image>();
  handImage.picture = Assets::LoadPicture("Textures/Effects/Hand");
  handImage.preserveAspect = true;
  handImage.raycastTarget = false;
  handImage.SetEnabled(false);
  auto& handAnimator = handObject.AddComponent<Animator>();
  handAnimator.clips.push_back(board::HandPress());
  handAnimator.boolClips["isPressAnimationOn"] = "HandPress";
  auto& hand = handObject.AddComponent<HelpHandController>();
  hand.dragAndDropHelpTimeOut = 5;
  hand.hendMovingSpeed = 1;
  hand.hendAccuracy = 0.01f;
  hand._secTransparentAnim = 1;
  hand._handImg = &handImage;
  // Calm: the path shown once a rest.
  hand.hintTrips = calm ? 1 : 3;
  return handObject;
}

// Where the top banner goes: the house banner draws here, network banners over it.
GameObject& MakeBannerPlace(GameObject& canvas) {
  auto& banner = GameObject::Create("TopBannerPlace", &canvas);
  banner.tag = "banner";
  banner.localPosition = {0, 490, 0};
  banner.SetSize({1280, 100});
  HouseBannerPlace(banner);
  return banner;
}
}  // namespace

void BuildBoardScene() {
  const int kItems = ChildAge::PicturesPerBoard();
  const bool calm = AccessSettings::CalmMotion();
  const WidePlan kWide = BoardLayout::LandscapePlan(std::vector<Vec2>(kItems, Vec2{640, 640}));
  auto& canvas = GameObject::Create("Canvas");
  canvas.SetSize({1920, 1080});

  auto& removal = MakeRemovalArea(canvas);
  auto& backgroundImage = MakeBackground(canvas);

  auto& areas = GameObject::Create("StencilAreas", &canvas);
  std::vector<Ref<GameObject>> areaObjects, stencilObjects;
  for (int k = 0; k < kItems; ++k) {
    auto& area = GameObject::Create("StencilArea" + std::to_string(k), &areas);
    area.localPosition = {kWide[k].areaCentre.x, kWide[k].areaCentre.y, 0};
    area.localScale = {kStencilScale, kStencilScale, 1};
    area.SetSize({kWide[k].areaSize.x / kStencilScale, kWide[k].areaSize.y / kStencilScale});
    areaObjects.emplace_back(&area);
    stencilObjects.emplace_back(&MakeStencil(area, k, calm));
  }

  // The open board under the pictures: a picture lifted by a tap goes to the silhouette tapped
  // here, or is put down.
  auto& openBoard = GameObject::Create("OpenBoard", &canvas);
  openBoard.SetSize({8000, 8000});
  openBoard.AddComponent<Image>().color = {1, 1, 1, 0};
  openBoard.AddComponent<PickAndPlace>();

  auto& items = GameObject::Create("Items", &canvas);
  std::vector<Ref<GameObject>> itemObjects;
  for (int k = 0; k < kItems; ++k) itemObjects.emplace_back(&MakeItemSlot(items, k, kWide, calm));

  auto& generatorObject = MakeBalloonGenerator(canvas, calm);

  auto& controllerObject = GameObject::Create("GameController", &canvas);
  auto& game = controllerObject.AddComponent<GameController>();
  Ref<GameController> gameRef(&game);

  Text* captionText = nullptr;
  auto& next = MakeNextButton(canvas, gameRef, captionText);
  auto& home = MakeHomeButton(canvas, gameRef);
  auto& screenshot = MakeScreenshotButton(canvas);
  auto& handObject = MakeHelpHand(canvas, calm);
  auto& banner = MakeBannerPlace(canvas);

  // The house ads of a board lead out of the game too, through the same sum.
  menu::AdultCheck();

  // After the level controller, whose first frame draws the pictures this lays out.
  auto& layout = GameObject::Create("BoardLayout", &canvas).AddComponent<BoardLayout>();
  layout.game = &game;
  layout.homeButton = &home;
  layout.screenshotButton = &screenshot;
  layout.nextButton = &next;
  layout.bannerPlace = &banner;
  layout.helpHand = &handObject;
  layout.balloonGenerator = &generatorObject;
  layout.removalArea = &removal;

  // Keys and one switch, after the layout: the highlight starts on the first picture laid out.
  GameObject::Create("BoardKeys", &canvas).AddComponent<BoardKeys>().stepSeconds =
      AccessSettings::kSwitchStepSeconds;

  game.itemsObjects = itemObjects;
  game.stencilObjects = stencilObjects;
  game.stencilAreasObjects = areaObjects;
  game.backgroundImage = &backgroundImage;
  game.nextButton = &next;
  game.nextButtonText = captionText;
  game.restartDelay = 6;
  game.offset = 10;
  game.itemsWidth = kItemBox.x;
  game.itemsHeight = kItemBox.y;
}
