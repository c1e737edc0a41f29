#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "ads/ShowBannerCntr.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "promo/MoreGamesButton.h"
#include "promo/MoreGamesLoop.h"
#include "scenes/house_ads_templates.h"
#include "scenes/menu_templates.h"
#include "scenes/scenes.h"
#include "shell/AccessSettings.h"
#include "shell/CalculatorController.h"
#include "shell/ChildAge.h"
#include "shell/ExitWindow.h"
#include "shell/GoodbyeScreen.h"
#include "shell/KeyFocus.h"
#include "shell/Links.h"
#include "shell/MainMenuController.h"
#include "shell/MenuScrollController.h"
#include "shell/MusicSoundController.h"
#include "shell/ParentsPanel.h"
#include "shell/PlayTimeKeeper.h"
#include "shell/SettingsController.h"

using namespace engine;
using namespace menu;
using namespace MoreGames;

namespace {

void PickSound() {
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

// Three whole cards in view, the chosen one in the middle; every arrow step moves one card.
// The arrows stand beside the view, never over a card.
constexpr float kViewWidth = 1600, kCardWidth = 500, kCardSpacing = 50;

GameObject& BuildScroller(GameObject& canvas) {
  auto& view = Panel("PackScroller", &canvas, {kViewWidth, 440}, {0, -20, 0});
  auto& hit = view.AddComponent<Image>();  // drags between the cards still scroll
  hit.color = {1, 1, 1, 0};
  view.AddComponent<RectMask2D>();  // cards sliding past the edge are cut off there
  auto& content = Panel("Content", &view, {0, 440});
  auto& layout = content.AddComponent<HorizontalLayoutGroup>();
  layout.spacing = kCardSpacing;
  layout.paddingLeft = layout.paddingRight = (kViewWidth - kCardWidth) / 2;
  auto& scroll = view.AddComponent<ScrollRect>();
  scroll.content = &content;
  auto& scroller = view.AddComponent<MenuScrollController>();
  scroller.contentTransform = &content;
  scroller.menuButtonPrefab = PackButtonTemplate();
  scroller.gamesButtonsParamsPath = "Configs/PacksList";
  scroller.menuButtonsImagesPath = "Textures/MenuButtons";
  // The first pack first: wide, the ends' step keeps the first three packs in the first view;
  // upright, one card at a time, the first card is the first pack.
  scroller.firstStep = 0;
  scroller.endSteps = 1;  // and the last three fill the last one
  // Upright, one large card at a time, the next ones peeking in at the screen's edges; the
  // view reaches past them, which changes nothing of the stepping.
  Upright(view, {0, 60, 0}).scale = 1.6f;

  auto& left =
      PictureButton("LeftArrow", &canvas, {140, 140}, {-885, -20, 0}, "Textures/UI/ArrowLeft");
  left.onClick.Add([&scroller] { scroller.Scroll(-1); });
  auto& right =
      PictureButton("RightArrow", &canvas, {140, 140}, {885, -20, 0}, "Textures/UI/ArrowRight");
  right.onClick.Add([&scroller] { scroller.Scroll(1); });
  // Upright, under the card, where thumbs reach them.
  Upright(left.gameObject(), {-300, -430, 0}, Vec2{180, 180});
  Upright(right.gameObject(), {300, -430, 0}, Vec2{180, 180});
  scroller.LeftArrowButton = &left.gameObject();
  scroller.RightArrowButton = &right.gameObject();
  return view;
}

// The maker's page of games, the fallback of the more-games controls.
std::string MoreGamesPageUrl() {
  return Links::Read().MoreGamesUrl;
}

// The corner card of the main screen: the maker's games in turn and, laid over them once the
// feed has one, its promotion. The controls live on the card, the promotion in a cell that
// shows and hides.
void BuildMoreGamesCorner(GameObject& canvas) {
  auto& card =
      PictureButton("MoreGamesLoop", &canvas, {200, 200}, {-820, -420, 0}, "Textures/UI/MoreGames");
  Upright(card.gameObject(), {-360, -770, 0});
  auto& promotion = PictureObject("Promotion", &card.gameObject(), {200, 200}, {}, "");
  promotion.raycastTarget = false;  // taps go to the card
  AdBadge(promotion.gameObject());  // a promoted game is an ad, and says so
  auto& loop = card.gameObject().AddComponent<MoreGamesLoop>();
  // The menu's one ad placement is the banner's while one is up: the corner is then the plain
  // more-games button.
  loop.besideBanner = true;
  loop._button = &card;
  loop._moregameCell = &promotion.gameObject();
  loop._ico = &promotion;
  loop.defaltAndroid = MoreGamesPageUrl();
  loop.defaultIOS = MoreGamesPageUrl();
  loop.interval = 3;
  loop._images = {{._sprite = Assets::LoadPicture("Textures/UI/MoreGames"),
                   .urlAndr = MoreGamesPageUrl(),
                   .urlHUAWEI = MoreGamesPageUrl(),
                   .urlIOS = MoreGamesPageUrl()}};
}

GameObject& BuildSettings(GameObject& canvas, MainMenuController& menu) {
  auto& panel = Shade("SettingsPanel", &canvas);
  auto& card = Card(&panel, {1150, 820});
  // Upright, the card stands upright too: the switches over the links over the grown-ups'
  // corner, every control large enough for a finger on a phone.
  Upright(card.gameObject(), {0, 0, 0}, Vec2{1000, 1380});
  auto& settings = panel.AddComponent<SettingsController>();
  panel.AddComponent<ShowBannerCntr>();  // the banner must not cover the switches
  settings.soundONImage = Assets::LoadPicture("Textures/UI/SoundOn");
  settings.soundOFFImage = Assets::LoadPicture("Textures/UI/SoundOff");
  settings.musicONImage = Assets::LoadPicture("Textures/UI/MusicOn");
  settings.musicOFFImage = Assets::LoadPicture("Textures/UI/MusicOff");
  settings.privacyUrl = SettingsController::PrivacyPageUrl();
  GameObject& c = card.gameObject();

  auto& sound = PictureButton("SoundSwitch", &c, {230, 230}, {-200, 200, 0}, "Textures/UI/SoundOn");
  Upright(sound.gameObject(), {-210, 430, 0}, Vec2{260, 260});
  settings.soundImage = sound.GetComponent<Image>();
  sound.onClick.Add([&settings] { settings.SwitchSoundMode(); });
  auto& music = PictureButton("MusicSwitch", &c, {230, 230}, {200, 200, 0}, "Textures/UI/MusicOn");
  Upright(music.gameObject(), {210, 430, 0}, Vec2{260, 260});
  settings.musicImage = music.GetComponent<Image>();
  music.onClick.Add([&settings] { settings.SwitchMusicMode(); });

  // Rating and more games, side by side; more games arrive with the promotion feed and wait
  // hidden until then, and the row closes up around the rating star meanwhile.
  auto& row = Panel("LinksRow", &c, {400, 170}, {-265, -170, 0});
  row.AddComponent<HorizontalLayoutGroup>().spacing = 60;
  auto& rate = PictureButton("RateButton", &row, {170, 170}, {}, "Textures/UI/Rate");
  rate.onClick.Add([&settings] { settings.RateAsClick(); });
  // Upright, the two stand side by side over the grown-ups' corner.
  Upright(row, {0, 110, 0});
  auto& more = PictureButton("MoreGamesButton", &row, {170, 170}, {}, "Textures/UI/MoreGames");
  menu._moregameText = &Label("MoreGamesText", &more.gameObject(), {400, 70}, {0, -130, 0}, 40);
  AdBadge(more.gameObject());  // it shows only a promoted game
  // The holder stays active while the button hides, so it still hears the feed arrive.
  auto& holder = Panel("MoreGames", &c, {0, 0});
  auto& promotion = holder.AddComponent<MoreGamesButton>();
  promotion._button = &more;
  promotion._moregameCell = &more.gameObject();
  promotion._ico = more.GetComponent<Image>();
  promotion.defaltAndroid = MoreGamesPageUrl();
  promotion.defaultIOS = MoreGamesPageUrl();
  more.gameObject().SetActive(false);

  // The grown-ups' corner: the privacy page, behind the sum, with the words that say so.
  auto& corner = Card(&c, {500, 400}, {270, -165, 0});
  corner.gameObject().name = "ParentsCorner";
  Upright(corner.gameObject(), {0, -370, 0}, Vec2{760, 440});
  corner.color = {1, 0.93f, 0.82f, 1};
  corner.raycastTarget = false;
  GameObject& pc = corner.gameObject();
  menu.CallsText = &Label("CallsText", &pc, {440, 110}, {0, 125, 0}, 38);
  auto& privacy =
      PictureButton("PrivacyButton", &pc, {150, 150}, {-115, -5, 0}, "Textures/UI/Privacy");
  privacy.onClick.Add([&settings] { settings.ClickPrivacy(); });
  menu._privacyText = &Label("PrivacyText", &pc, {250, 80}, {-115, -130, 0}, 30);
  // Age, play time and what was played: the turtle that sleeps on the goodbye screen.
  auto& parents =
      PictureButton("ParentsButton", &pc, {150, 150}, {115, -5, 0}, "Textures/UI/Sleeping");
  parents.onClick.Add([&settings] { settings.ClickParents(); });
  settings.parentsText = &Label("ParentsText", &pc, {250, 80}, {115, -130, 0}, 30);
  Upright(menu.CallsText->gameObject(), {0, 140, 0}, Vec2{680, 110});
  Upright(privacy.gameObject(), {-180, -10, 0}, Vec2{170, 170});
  Upright(menu._privacyText->gameObject(), {-180, -160, 0}, Vec2{320, 80});
  Upright(parents.gameObject(), {180, -10, 0}, Vec2{170, 170});
  Upright(settings.parentsText->gameObject(), {180, -160, 0}, Vec2{320, 80});

  auto& close = PictureButton("Close", &c, {140, 140}, {520, 355, 0}, "Textures/UI/Close");
  Upright(close.gameObject(), {440, 630, 0}, Vec2{160, 160});
  close.onClick.Add([&panel] {
    panel.SetActive(false);
    PickSound();
  });
  panel.SetActive(false);
  return panel;
}

// The grown-ups' corner: the child's age on the left with the daily play time under it, what
// was played on the right.
GameObject& BuildParentsPanel(GameObject& canvas) {
  auto& panel = Shade("ParentsPanel", &canvas);
  panel.AddComponent<ShowBannerCntr>();
  auto& card = Card(&panel, {1760, 1000});
  GameObject& c = card.gameObject();
  // Held upright, the card stands tall: the age and the play time over the chart.
  Upright(c, {0, 0, 0}, Vec2{kUprightCardWidth, 1760});
  auto& parents = panel.AddComponent<ParentsPanel>();
  parents.titleText = &Label("Title", &c, {1300, 90}, {0, 420, 0}, 56);
  Upright(parents.titleText->gameObject(), {0, 790, 0}, Vec2{900, 90});

  parents.ageText = &Label("AgeText", &c, {800, 70}, {-430, 330, 0}, 44);
  Upright(parents.ageText->gameObject(), {0, 670, 0});
  for (int age = ChildAge::kYoungest; age <= ChildAge::kOldest; ++age) {
    // The age as a big digit, under it one star for each picture a board then shows, and
    // under the button the same in words.
    const float step = static_cast<float>(age - ChildAge::kYoungest) * 220;
    auto& button = PictureButton("Age" + std::to_string(age), &c, {200, 200}, {-760 + step, 190, 0},
                                 "Textures/UI/Panel");
    auto& face = *button.GetComponent<Image>();
    face.preserveAspect = false;
    face.type = ImageType::Sliced;
    face.border = {64, 64, 64, 64};
    PictureObject("Digit", &button.gameObject(), {110, 110}, {0, 25, 0},
                  "Textures/UI/Key" + std::to_string(age))
        .raycastTarget = false;
    int stars = ChildAge::PicturesFor(age);
    for (int k = 0; k < stars; ++k) {
      float sx = (static_cast<float>(k) - static_cast<float>(stars - 1) / 2) * 27;
      PictureObject("Star" + std::to_string(k), &button.gameObject(), {26, 26}, {sx, -60, 0},
                    "Textures/Effects/Star1")
          .raycastTarget = false;
    }
    Upright(button.gameObject(), {-330 + step, 540, 0});
    auto& pictures = Label("Pictures", &button.gameObject(), {216, 44}, {0, -128, 0}, 28);
    button.onClick.Add([&parents, age] { parents.ChooseAge(age); });
    parents.ageButtons.push_back({age, &face, &pictures});
  }
  parents.noAgeText = &Label("NoAgeText", &c, {860, 80}, {-430, 0, 0}, 28);
  Upright(parents.noAgeText->gameObject(), {0, 330, 0}, Vec2{960, 80});

  parents.limitText = &Label("LimitText", &c, {800, 70}, {-430, -75, 0}, 44);
  Upright(parents.limitText->gameObject(), {0, 250, 0});
  // "Off" is a word, longer in some languages than the numbers: its button is wider.
  const float limitX[] = {-750, -565, -410, -255, -100};
  const float uprightX[] = {-315, -120, 40, 200, 360};
  for (size_t i = 0; i < std::size(PlayTimeKeeper::kChoices); ++i) {
    int minutes = PlayTimeKeeper::kChoices[i];
    const float width = minutes == 0 ? 230 : 140;
    auto& button = PictureButton("Limit" + std::to_string(minutes), &c, {width, 130},
                                 {limitX[i], -185, 0}, "Textures/UI/Panel");
    auto& face = *button.GetComponent<Image>();
    face.preserveAspect = false;
    face.type = ImageType::Sliced;
    face.border = {64, 64, 64, 64};
    auto& label = Label("Minutes", &button.gameObject(), {width - 16, 110}, {}, 52);
    label.text = std::to_string(minutes);
    if (minutes == 0) parents.offText = &label;
    Upright(button.gameObject(), {uprightX[i], 135, 0});
    button.onClick.Add([&parents, minutes] { parents.ChooseLimit(minutes); });
    parents.limitButtons.push_back({minutes, &face});
  }
  parents.todayText = &Label("TodayText", &c, {800, 50}, {-430, -285, 0}, 40);
  Upright(parents.todayText->gameObject(), {0, 20, 0});
  parents.timeLeftText = &Label("TimeLeftText", &c, {800, 50}, {-430, -335, 0}, 40);
  Upright(parents.timeLeftText->gameObject(), {0, -40, 0});
  // How the child plays: two switches side by side under the play time.
  auto toggle = [&](const char* name, float x, Image*& card, engine::Text*& text, auto press) {
    auto& button = PictureButton(name, &c, {400, 110}, {x, -425, 0}, "Textures/UI/Panel");
    card = button.GetComponent<Image>();
    card->preserveAspect = false;
    card->type = ImageType::Sliced;
    card->border = {64, 64, 64, 64};
    text = &Label("Text", &button.gameObject(), {380, 100}, {}, 36);
    Upright(button.gameObject(), {x > -430 ? 210.f : -210.f, -780, 0});
    button.onClick.Add(press);
  };
  toggle("CalmMotion", -640, parents.calmCard, parents.calmText,
         [&parents] { parents.SwitchCalmMotion(); });
  toggle("OneSwitch", -220, parents.oneSwitchCard, parents.oneSwitchText,
         [&parents] { parents.SwitchOneSwitch(); });
  // Shown only while the settings cannot be written (a full disk).
  parents.notSavedText = &Label("NotSavedText", &c, {760, 100}, {440, -425, 0}, 32);
  parents.notSavedText->color = {0.72f, 0.12f, 0.10f, 1};
  Upright(parents.notSavedText->gameObject(), {0, -110, 0}, Vec2{900, 90});

  parents.chartText = &Label("ChartText", &c, {760, 70}, {440, 330, 0}, 44);
  parents.chart = &Panel("Chart", &c, {760, 440}, {440, 70, 0});
  parents.nothingPlayedText = &Label("NothingPlayedText", &c, {640, 120}, {440, 110, 0}, 36);
  parents.legend = &Panel("Legend", &c, {760, 140}, {440, -260, 0});
  Upright(parents.chartText->gameObject(), {0, -110, 0});
  Upright(*parents.chart, {0, -360, 0});
  Upright(parents.nothingPlayedText->gameObject(), {0, -320, 0});
  Upright(*parents.legend, {0, -650, 0});

  auto& close = PictureButton("Close", &c, {140, 140}, {800, 430, 0}, "Textures/UI/Close");
  Upright(close.gameObject(), {420, 790, 0});
  close.onClick.Add([&panel] {
    panel.SetActive(false);
    PickSound();
  });
  panel.SetActive(false);
  return panel;
}

// The goodbye screen: a night sky over the whole window, the turtle asleep under
// its snore, and a small control for the grown-ups in the corner.
GameObject& BuildGoodbyeScreen(GameObject& canvas, GameObject& parentsPanel) {
  auto& holder = Panel("Goodbye", &canvas, {1920, 1080});
  auto& goodbye = holder.AddComponent<GoodbyeScreen>();
  auto& screen = Panel("GoodbyeScreen", &holder, {1920, 1080});
  auto& sky = screen.AddComponent<Image>();
  sky.color = {0.07f, 0.10f, 0.24f, 1};  // takes every tap meant for the menu below
  screen.AddComponent<CoverScreen>();
  screen.AddComponent<ShowBannerCntr>();
  goodbye.panel = &screen;
  goodbye.grownUpsPanel = &parentsPanel;
  const Vec3 stars[] = {{-700, 380, 0}, {-420, 250, 0}, {400, 440, 0}, {760, 200, 0},
                        {-820, -60, 0}, {300, 330, 0},  {820, -160, 0}};
  for (size_t i = 0; i < std::size(stars); ++i) {
    auto& star = PictureObject("NightStar" + std::to_string(i), &screen, {50, 50}, stars[i],
                               "Textures/Effects/Star1");
    star.color = {1, 1, 1, 0.6f};
    star.raycastTarget = false;
  }
  auto& turtle =
      PictureObject("SleepingTurtle", &screen, {520, 520}, {-60, -40, 0}, "Textures/UI/Sleeping");
  turtle.color = {0.72f, 0.78f, 0.95f, 1};  // in the moonlight
  turtle.raycastTarget = false;
  // Its eye closed: the open one painted over in the head's moonlit green, a lid line drawn.
  auto& eyelid = Panel("Eyelid", &turtle.gameObject(), {20, 24}, {-206, -17, 0});
  eyelid.AddComponent<Image>().color = {0.549f, 0.729f, 0.22f, 1};
  auto& lid = Panel("Lid", &turtle.gameObject(), {20, 5}, {-207, -20, 0});
  lid.AddComponent<Image>().color = {0.08f, 0.08f, 0.10f, 1};
  for (int i = 0; i < 3; ++i) {
    auto& z = Label("Snore" + std::to_string(i), &screen, {120, 120},
                    {180 + static_cast<float>(i) * 70, 150 + static_cast<float>(i) * 70, 0},
                    60 + 16 * i, {0.85f, 0.90f, 1, 1});
    z.text = "z";
    goodbye.snore.push_back(&z);
  }
  goodbye.goodbyeText =
      &Label("GoodbyeText", &screen, {1400, 120}, {0, -380, 0}, 56, {0.90f, 0.93f, 1, 1});
  Upright(goodbye.goodbyeText->gameObject(), {0, -420, 0}, Vec2{960, 200});
  // For the grown-up only: small, in the corner, words rather than a picture to press.
  // 150 high: a finger's 48 CSS pixels on a phone, held either way.
  auto& grownUp =
      PictureButton("GrownUpButton", &screen, {440, 150}, {690, 435, 0}, "Textures/UI/Panel");
  auto& face = *grownUp.GetComponent<Image>();
  face.preserveAspect = false;
  face.type = ImageType::Sliced;
  face.border = {40, 40, 40, 40};
  face.color = {1, 1, 1, 0.8f};
  goodbye.grownUpText = &Label("GrownUpText", &grownUp.gameObject(), {400, 120}, {}, 30);
  Upright(grownUp.gameObject(), {270, 810, 0});
  grownUp.onClick.Add([&goodbye] { goodbye.AskForMoreTime(); });
  screen.SetActive(false);
  return screen;
}

GameObject& BuildExitWindow(GameObject& canvas, GameObject& goodbye) {
  auto& window = Shade("ExitWindow", &canvas);
  auto& card = Card(&window, {1100, 820});
  auto& exit = window.AddComponent<ExitWindow>();
  window.AddComponent<ShowBannerCntr>();
  // A tap beside the card means "stay", as Escape does; the card itself takes taps for nothing.
  window.AddComponent<Button>().onClick.Add([&exit] { exit.ClickClose(); });
  card.gameObject().AddComponent<Button>().interactable = false;
  GameObject& c = card.gameObject();
  exit._main = &Label("Question", &c, {900, 170}, {0, 270, 0}, 56);
  // Staying is the big, friendly choice in the middle; leaving is a worded button below it,
  // for the grown-up who reads, not a door where a close X usually sits.
  exit._buttonNo = &PictureButton("No", &c, {280, 280}, {0, 20, 0}, "Textures/UI/Play");
  exit.stayPicture = Assets::LoadPicture("Textures/UI/Play");
  exit.restPicture = Assets::LoadPicture("Textures/UI/Sleeping");
  exit.restScreen = &goodbye;
  auto& leave = PictureButton("Yes", &c, {420, 140}, {0, -275, 0}, "Textures/UI/Button");
  leave.GetComponent<Image>()->preserveAspect = false;
  exit._buttonYes = &leave;
  Upright(leave.gameObject(), {0, -275, 0}, Vec2{460, 170});  // a finger's height upright too
  exit._leaveText = &Label("LeaveText", &leave.gameObject(), {380, 120}, {0, 6, 0}, 52);
  window.SetActive(false);
  return window;
}

}  // namespace

void BuildMenuScene() {
  // Back from a board, most of the menu's pictures have left the cache: they decode together
  // on several cores rather than one by one as the scene is built. (At start the loader has
  // decoded them already.) A board's prefetch of its pack's next boards is not wanted now.
  Assets::StopPrefetch();
  auto pictures = Assets::LoadPictures(Assets::List("Textures/MenuButtons"));
  for (auto& ui : Assets::LoadPictures(Assets::List("Textures/UI"))) pictures.push_back(ui);
  auto& canvas = GameObject::Create("Canvas");
  canvas.SetSize({1920, 1080});
  auto& menu = canvas.AddComponent<MainMenuController>();

  auto& background =
      PictureObject("Background", &canvas, {1920, 1080}, {}, "Textures/UI/MenuBackground");
  background.preserveAspect = false;
  background.raycastTarget = false;
  background.gameObject().AddComponent<CoverScreen>();
  // Below the strip the top banner takes (100 high against the window's top edge).
  menu.CongratulationText = &Label("CongratulationText", &canvas, {1300, 140}, {0, 360, 0}, 80);
  menu._titleText = &Label("MenuTitle", &canvas, {1300, 140}, {0, 360, 0}, 80);
  for (Text* title : {menu.CongratulationText, menu._titleText})
    Upright(title->gameObject(), {0, 640, 0}, Vec2{1000, 220});

  BuildScroller(canvas);
  BuildMoreGamesCorner(canvas);

  // Where the top banner goes: the house banner draws here, network banners over it.
  auto& banner = GameObject::Create("TopBannerPlace", &canvas);
  banner.tag = "banner";
  banner.localPosition = {0, 490, 0};
  banner.SetSize({1280, 100});
  Upright(banner, {0, 890, 0}, Vec2{640, 100});  // between the door and the settings
  HouseBannerPlace(banner);

  // No door where the game cannot leave (a web page).
  if (Application::canQuit()) {
    auto& quit =
        PictureButton("QuitButton", &canvas, {140, 140}, {-860, 450, 0}, "Textures/UI/Door");
    Upright(quit.gameObject(), {-440, 850, 0}, Vec2{160, 160});
    quit.onClick.Add([&menu] { menu.OpenExitWindow(); });
  }

  auto& settingsPanel = BuildSettings(canvas, menu);
  auto& settingsButton =
      PictureButton("SettingsButton", &canvas, {160, 160}, {850, 440, 0}, "Textures/UI/Settings");
  Upright(settingsButton.gameObject(), {435, 845, 0}, Vec2{170, 170});
  settingsButton.onClick.Add([&settingsPanel] {
    settingsPanel.SetActive(true);
    PickSound();
  });
  settingsPanel.SetAsLastSibling();

  menu._calculatePanelText = AdultCheck().caption;
  auto& parentsPanel = BuildParentsPanel(canvas);
  settingsPanel.GetComponent<SettingsController>()->parentsPanel = &parentsPanel;
  // Over the menu and its windows, under the sum that ends it and the quit window.
  auto& goodbye = BuildGoodbyeScreen(canvas, parentsPanel);
  menu.exitWindow = &BuildExitWindow(canvas, goodbye);
  menu._messageWindow = MessageWindowTemplate();

  // Shown once, as the menu hands over to a board: not kept for the board's sake. Nor is the
  // sleeping turtle (a megabyte at full size), which only the menu shows: back on the menu it
  // decodes again in a few milliseconds.
  Assets::KeepOnlyWhileHeld("Textures/UI/LoadingPanel");
  Assets::KeepOnlyWhileHeld("Textures/UI/Sleeping");
  auto& loading =
      PictureObject("LoadingPanel", &canvas, {1920, 1080}, {}, "Textures/UI/LoadingPanel");
  loading.preserveAspect = false;
  // A web page fetches this picture behind the menu: until it is here, its sky's colour.
  if (!loading.picture) loading.color = kLoadingPanelSky;
  loading.gameObject().AddComponent<CoverScreen>();
  menu.LoadingPanel = &loading.gameObject();
  menu.LoadingText = &Label("LoadingText", &loading.gameObject(), {1200, 140}, {0, -60, 0}, 56);
  Upright(menu.LoadingText->gameObject(), {0, -60, 0}, Vec2{1000, 200});
  loading.gameObject().SetActive(false);

  // The cards and the windows' buttons by keys or one switch.
  canvas.AddComponent<KeyFocus>().stepSeconds = AccessSettings::kSwitchStepSeconds;
}
