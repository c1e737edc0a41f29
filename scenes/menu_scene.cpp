#include <nlohmann/json.hpp>

#include "platform/scene.h"
#include "platform/ui.h"
#include "promo/MoreGamesButton.h"
#include "promo/MoreGamesLoop.h"
#include "scenes/menu_templates.h"
#include "scenes/scenes.h"
#include "shell/CalculatorController.h"
#include "shell/ExitWindow.h"
#include "shell/MainMenuController.h"
#include "shell/MenuScrollController.h"
#include "shell/MusicSoundController.h"
#include "shell/SettingsController.h"

using namespace engine;
using namespace menu;
using namespace MoreGames;

namespace {

void PickSound() {
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

// Big cards, three in view, the chosen one in the middle; every arrow step moves one card.
constexpr float kViewWidth = 1560, kCardWidth = 600, kCardSpacing = 60;

GameObject& BuildScroller(GameObject& canvas) {
  auto& view = Panel("PackScroller", &canvas, {kViewWidth, 520}, {0, 0, 0});
  auto& hit = view.AddComponent<Image>();  // drags between the cards still scroll
  hit.color = {1, 1, 1, 0};
  auto& content = Panel("Content", &view, {0, 520});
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

  auto& left =
      PictureButton("LeftArrow", &canvas, {190, 190}, {-845, 0, 0}, "Textures/UI/ArrowLeft");
  left.onClick.Add([&scroller] { scroller.Scroll(-1); });
  auto& right =
      PictureButton("RightArrow", &canvas, {190, 190}, {845, 0, 0}, "Textures/UI/ArrowRight");
  right.onClick.Add([&scroller] { scroller.Scroll(1); });
  scroller.LeftArrowButton = &left.gameObject();
  scroller.RightArrowButton = &right.gameObject();
  return view;
}

// The maker's page of games, the fallback of the more-games controls.
std::string MoreGamesPageUrl() {
  if (auto text = Assets::LoadText("Configs/Links")) {
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("MoreGamesUrl") && j["MoreGamesUrl"].is_string())
      return j["MoreGamesUrl"].get<std::string>();
  }
  return "";
}

// The corner card of the main screen: the maker's games in turn and, laid over them once the
// feed has one, its promotion. The controls live on the card, the promotion in a cell that
// shows and hides.
void BuildMoreGamesCorner(GameObject& canvas) {
  auto& card =
      PictureButton("MoreGamesLoop", &canvas, {200, 200}, {-820, -420, 0}, "Textures/UI/MoreGames");
  auto& promotion = PictureObject("Promotion", &card.gameObject(), {200, 200}, {}, "");
  promotion.raycastTarget = false;  // taps go to the card
  auto& loop = card.gameObject().AddComponent<MoreGamesLoop>();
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
  auto& card = PictureObject("Card", &panel, {1150, 820}, {}, "Textures/UI/Panel");
  card.preserveAspect = false;
  auto& settings = panel.AddComponent<SettingsController>();
  settings.soundONImage = Assets::LoadPicture("Textures/UI/SoundOn");
  settings.soundOFFImage = Assets::LoadPicture("Textures/UI/SoundOff");
  settings.musicONImage = Assets::LoadPicture("Textures/UI/MusicOn");
  settings.musicOFFImage = Assets::LoadPicture("Textures/UI/MusicOff");
  settings.privacyUrl = SettingsController::PrivacyPageUrl();

  auto& sound = PictureButton("SoundSwitch", &card.gameObject(), {230, 230}, {-200, 180, 0},
                              "Textures/UI/SoundOn");
  settings.soundImage = sound.GetComponent<Image>();
  sound.onClick.Add([&settings] { settings.SwitchSoundMode(); });
  auto& music = PictureButton("MusicSwitch", &card.gameObject(), {230, 230}, {200, 180, 0},
                              "Textures/UI/MusicOn");
  settings.musicImage = music.GetComponent<Image>();
  music.onClick.Add([&settings] { settings.SwitchMusicMode(); });

  // The grown-ups' corner: rating and the privacy page.
  menu.CallsText = &Label("CallsText", &card.gameObject(), {1000, 80}, {0, -10, 0}, 44);
  auto& rate = PictureButton("RateButton", &card.gameObject(), {170, 170}, {-200, -170, 0},
                             "Textures/UI/Rate");
  rate.onClick.Add([&settings] { settings.RateAsClick(); });
  auto& privacy = PictureButton("PrivacyButton", &card.gameObject(), {170, 170}, {200, -170, 0},
                                "Textures/UI/Privacy");
  privacy.onClick.Add([&settings] { settings.ClickPrivacy(); });
  menu._privacyText = &Label("PrivacyText", &card.gameObject(), {460, 70}, {200, -300, 0}, 40);

  // More games arrive with the promotion feed; the control waits hidden until then.
  auto& slot = Panel("MoreGames", &card.gameObject(), {170, 170}, {0, -170, 0});
  auto& more = PictureButton("MoreGamesButton", &slot, {170, 170}, {}, "Textures/UI/MoreGames");
  menu._moregameText = &Label("MoreGamesText", &more.gameObject(), {400, 70}, {0, -130, 0}, 40);
  auto& promotion = slot.AddComponent<MoreGamesButton>();
  promotion._button = &more;
  promotion._moregameCell = &more.gameObject();
  promotion._ico = more.GetComponent<Image>();
  promotion.defaltAndroid = MoreGamesPageUrl();
  promotion.defaultIOS = MoreGamesPageUrl();
  more.gameObject().SetActive(false);

  auto& close =
      PictureButton("Close", &card.gameObject(), {130, 130}, {520, 355, 0}, "Textures/UI/Close");
  close.onClick.Add([&panel] {
    panel.SetActive(false);
    PickSound();
  });
  panel.SetActive(false);
  return panel;
}

void BuildAdultCheck(GameObject& canvas, MainMenuController& menu) {
  auto& holder = Panel("AdultCheck", &canvas, {1920, 1080});
  auto& check = holder.AddComponent<CalculatorController>();
  auto& panel = Shade("CalculatorPanel", &holder);
  check.СalculatorPanel = &panel;
  auto& card = PictureObject("Card", &panel, {1400, 1000}, {}, "Textures/UI/Panel");
  card.preserveAspect = false;
  GameObject& c = card.gameObject();
  menu._calculatePanelText = &Label("Caption", &c, {1200, 90}, {0, 410, 0}, 52);
  check.TaskText = &Label("TaskText", &c, {600, 170}, {-330, 100, 0}, 110);
  auto& answerBox = Panel("Answer", &c, {320, 170}, {-330, -120, 0});
  answerBox.AddComponent<Image>().color = {1, 1, 1, 1};
  check.ResultPanelText = &Label("ResultPanelText", &answerBox, {320, 170}, {}, 110);

  // Keypad: 1–9 in rows like a phone, then 0 and OK.
  for (int d = 1; d <= 9; ++d) {
    float x = 160 + static_cast<float>((d - 1) % 3) * 185;
    float y = 220 - static_cast<float>((d - 1) / 3) * 185;
    auto& key = PictureButton("Key" + std::to_string(d), &c, {165, 165}, {x, y, 0},
                              "Textures/UI/Key" + std::to_string(d));
    key.onClick.Add([&check, d] { check.NumberEnter(d); });
  }
  auto& zero = PictureButton("Key0", &c, {165, 165}, {252, -335, 0}, "Textures/UI/Key0");
  zero.onClick.Add([&check] { check.NumberEnter(0); });
  auto& ok = PictureButton("KeyOk", &c, {165, 165}, {437, -335, 0}, "Textures/UI/KeyOk");
  ok.onClick.Add([&check] { check.ConfirmAnswer(); });
  auto& close = PictureButton("Close", &c, {130, 130}, {-600, 410, 0}, "Textures/UI/Close");
  close.onClick.Add([&check] { check.Hide(); });
  panel.SetActive(false);
}

GameObject& BuildExitWindow(GameObject& canvas) {
  auto& window = Shade("ExitWindow", &canvas);
  auto& card = PictureObject("Card", &window, {1100, 600}, {}, "Textures/UI/Panel");
  card.preserveAspect = false;
  auto& exit = window.AddComponent<ExitWindow>();
  exit._main = &Label("Question", &card.gameObject(), {960, 220}, {0, 110, 0}, 56);
  exit._buttonNo =
      &PictureButton("No", &card.gameObject(), {190, 190}, {-220, -150, 0}, "Textures/UI/Close");
  exit._buttonYes =
      &PictureButton("Yes", &card.gameObject(), {190, 190}, {220, -150, 0}, "Textures/UI/Next");
  window.SetActive(false);
  return window;
}

}  // namespace

void BuildMenuScene() {
  // Back from a board, most of the menu's pictures have left the cache: they decode together
  // on several cores rather than one by one as the scene is built. (At start the loader has
  // decoded them already.)
  Assets::WaitForPrefetch();
  auto pictures = Assets::LoadPictures(Assets::List("Textures/MenuButtons"));
  for (auto& ui : Assets::LoadPictures(Assets::List("Textures/UI"))) pictures.push_back(ui);
  auto& canvas = GameObject::Create("Canvas");
  canvas.SetSize({1920, 1080});
  auto& menu = canvas.AddComponent<MainMenuController>();

  Panel("Background", &canvas, {1920, 1080}).AddComponent<Image>().color = {0.56f, 0.82f, 0.98f, 1};
  Panel("Meadow", &canvas, {1920, 260}, {0, -410, 0}).AddComponent<Image>().color = {0.55f, 0.83f,
                                                                                     0.42f, 1};
  menu.CongratulationText = &Label("CongratulationText", &canvas, {1300, 140}, {0, 430, 0}, 80);

  BuildScroller(canvas);
  BuildMoreGamesCorner(canvas);

  auto& quit =
      PictureButton("QuitButton", &canvas, {130, 130}, {-860, 450, 0}, "Textures/UI/Close");
  quit.onClick.Add([&menu] { menu.OpenExitWindow(); });

  auto& settingsPanel = BuildSettings(canvas, menu);
  auto& settingsButton =
      PictureButton("SettingsButton", &canvas, {160, 160}, {850, 440, 0}, "Textures/UI/Settings");
  settingsButton.onClick.Add([&settingsPanel] {
    settingsPanel.SetActive(true);
    PickSound();
  });
  settingsPanel.SetAsLastSibling();

  BuildAdultCheck(canvas, menu);
  menu.exitWindow = &BuildExitWindow(canvas);
  menu._messageWindow = MessageWindowTemplate();

  auto& loading =
      PictureObject("LoadingPanel", &canvas, {1920, 1080}, {}, "Textures/UI/LoadingPanel");
  loading.preserveAspect = false;
  menu.LoadingPanel = &loading.gameObject();
  menu.LoadingText = &Label("LoadingText", &loading.gameObject(), {1200, 140}, {0, -60, 0}, 56);
  loading.gameObject().SetActive(false);
}
