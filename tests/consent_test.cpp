// Consent: the stored tri-state answer and its notification, the region list, the consent
// window over the menu at a first start in the EU (answered with a finger, its link touched),
// and the tracking view.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/AdsController.h"
#include "ads/ConfigAds.h"
#include "ads/consent/ATTWndView.h"
#include "ads/consent/GDPRPermission.h"
#include "ads/consent/GDPRWnd.h"
#include "platform/headless/harness.h"
#include "platform/jobs.h"
#include "platform/prefs.h"
#include "platform/sdl/frontend.h"
#include "platform/templates.h"
#include "platform/text_layout.h"
#include "platform/ui.h"
#include "tests/fake_ads.h"
#include "tests/game_steps.h"

using namespace engine;

namespace {

std::vector<std::string> ConsentEvents(const Harness& game) {
  std::vector<std::string> out;
  for (auto& e : game.analytics())
    if (e["event"] == "GDPRWnd") out.push_back(e["params"]["GDPRWnd"].get<std::string>());
  return out;
}

GameObject* Window(Harness& game) {
  auto* w = game.find("GDPRWnd");
  return w && !w->destroyed() ? w : nullptr;
}

// The screen point of the index-th visible character of a label.
Vec2 LetterOf(Harness& game, const Text& label, size_t index) {
  auto boxes = LayoutText(label);
  Vec3 p = label.gameObject().position();
  Vec2 mid = (boxes.at(index).corners[0] + boxes.at(index).corners[2]) * 0.5f;
  return game.screenOf(Vec3{p.x + mid.x, p.y + mid.y, 0});
}

}  // namespace

TEST(GDPRPermission, TheStoredAnswerHasThreeStatesAndEveryWriteIsHeard) {
  Harness game;
  EXPECT_EQ(GDPRPermission::AgreeTarget(), std::nullopt);  // fresh install
  std::vector<std::optional<bool>> heard;
  GDPRPermission::OnChangeAgree->Add([&](std::optional<bool> v) { heard.push_back(v); });
  GDPRPermission::SetAgreeTarget(true);
  EXPECT_EQ(PlayerPrefs::GetInt("GDPRFLAG"), 1);
  EXPECT_EQ(GDPRPermission::AgreeTarget(), true);
  GDPRPermission::SetAgreeTarget(true);  // unchanged, heard all the same
  GDPRPermission::SetAgreeTarget(false);
  EXPECT_EQ(PlayerPrefs::GetInt("GDPRFLAG"), -1);
  GDPRPermission::SetAgreeTarget(std::nullopt);
  EXPECT_EQ(PlayerPrefs::GetInt("GDPRFLAG", 9), 0);
  EXPECT_EQ(heard, (std::vector<std::optional<bool>>{true, true, false, std::nullopt}));
  for (int stored : {-1, 2, 7, -30}) {
    PlayerPrefs::SetInt("GDPRFLAG", stored);
    EXPECT_EQ(GDPRPermission::AgreeTarget(), false) << stored;  // anything else: refused
  }
  // A stored value read whole: one with anything after (or before) the number is no answer
  // of 0 or 1, and so refused.
  for (const char* stored : {"1abc", "0x", " 1", "1 ", "", "1.0", "99999999999"}) {
    PlayerPrefs::SetString("GDPRFLAG", stored);
    EXPECT_EQ(GDPRPermission::AgreeTarget(), false) << stored;
    EXPECT_EQ(PlayerPrefs::GetInt("GDPRFLAG", 5), 5) << stored;
  }
}

TEST(GDPRPermission, RegionsOfTheEuAndTheUkAreAsked) {
  struct Case {
    const char* lang;
    bool asked;
  } cases[] = {{"de_AT", true},  {"lv_LV", true},  {"en_GB", true}, {"fr_FR", true},
               {"nb_NO", false}, {"en_US", false}, {"en", false},   {"de_CH", false}};
  for (auto& c : cases) {
    Harness game({.lang = c.lang});
    EXPECT_EQ(GDPRPermission::IsNeedRegion(), c.asked) << c.lang;
  }
  // Every member state and the UK, each asked as a locale names it; and neighbours, lookalike
  // codes and the EU's own spellings (EL, UK) that no locale uses are not.
  const std::vector<std::string> asked = {
      "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
      "IT", "LT", "LV", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};
  EXPECT_EQ(
      std::vector<std::string>(GDPRPermission::GDPR_KEYS.begin(), GDPRPermission::GDPR_KEYS.end()),
      asked);
  for (auto& code : asked) {
    Harness game({.lang = "en_" + code});
    EXPECT_TRUE(GDPRPermission::IsNeedRegion()) << code;
  }
  for (const char* code : {"CH", "NO", "IS", "LI", "SW", "UK", "EL", "EU", "SM"}) {
    Harness game({.lang = std::string("en_") + code});
    EXPECT_FALSE(GDPRPermission::IsNeedRegion()) << code;
  }
}

// A "No" is an answer as a "Yes" is: stored, and never asked again.
TEST(ConsentWindow, AtAFirstStartInTheEuItOpensOverTheMenuAndTheAnswerIsKept) {
  struct Case {
    const char* button;
    int stored;
    const char* event;
    const char* said;
  } cases[] = {{"Card/Yes", 1, "ClickYes", "Consent answered: yes"},
               {"Card/No", -1, "ClickNo", "Consent answered: no"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.button);
    Harness game({.lang = "de_AT"});
    ASSERT_TRUE(RunToMenu(game));
    GameObject* window = Window(game);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ConsentEvents(game), std::vector<std::string>{"OpenWnd"});
    GameObject* policyLabel = window->Find("Card/Policy");
    ASSERT_NE(policyLabel, nullptr);
    EXPECT_NE(policyLabel->GetComponent<Text>()->text.find(
                  "<u><color=#0D47A1>Datenschutzerklärung</color></u>"),
              std::string::npos);
    // The menu under the window takes no touch.
    game.tap(game.find("SettingsButton"));
    game.runFrames(2);
    EXPECT_FALSE(game.find("SettingsPanel")->activeSelf());
    ASSERT_NE(window->Find(c.button), nullptr);
    game.tap(window->Find(c.button));
    game.runFrames(2);
    EXPECT_EQ(Window(game), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("GDPRFLAG"), c.stored);
    EXPECT_EQ(ConsentEvents(game), (std::vector<std::string>{"OpenWnd", c.event}));
    EXPECT_EQ(Logged(game, c.said), 1);

    // Answered: the next start asks no more.
    Harness again({.dataDir = game.dataDir(), .lang = "de_AT"});
    ASSERT_TRUE(RunToMenu(again));
    again.runFrames(10);
    EXPECT_EQ(Window(again), nullptr) << "asked again after the answer";
    EXPECT_EQ(ConsentEvents(again), (std::vector<std::string>{"OpenWnd", c.event}))
        << "the same record: nothing more was asked";
  }
}

TEST(ConsentWindow, OutsideTheEuNoWindowOpens) {
  Harness game({.lang = "en_US"});
  ASSERT_TRUE(RunToMenu(game));
  game.runFrames(10);
  EXPECT_EQ(Window(game), nullptr);
  EXPECT_TRUE(ConsentEvents(game).empty());
}

// The window keeps the answer itself: a window nobody listens to loses nothing.
TEST(ConsentWindow, AnAnswerWithoutSubscriberIsStoredAndTheLinkOpensThePrivacyPage) {
  Harness game;
  // Real fonts, so the policy wraps over its lines as on screen.
  struct Fonts {
    Harness& game;
    std::unique_ptr<Frontend> frontend =
        MakeSdlFrontend({.headless = true, .width = 1920, .height = 1080});
    explicit Fonts(Harness& g) : game(g) { game.engine().SetFrontend(frontend.get()); }
    ~Fonts() { game.engine().SetFrontend(nullptr); }
  } fonts(game);
  game.start([] { SceneManager::Register(0, "Loader", [] {}); });
  Templates::Register(GDPRWnd::Template());
  auto* config = Velmora::Ads::ConfigAds::Load();
  ASSERT_NE(config, nullptr);
  GameObject* window = config->GDPRWnd();
  ASSERT_NE(window, nullptr);
  game.runFrames(2);
  auto* policy = window->Find("Card/Policy")->GetComponent<Text>();
  // "privacy policy" is the text's last words before the full stop.
  auto boxes = LayoutText(*policy);
  ASSERT_GT(boxes.size(), 20u);
  game.tapAt(LetterOf(game, *policy, boxes.size() - 3));  // the "c" of "policy"
  EXPECT_EQ(game.urls(), std::vector<std::string>{"https://example.org/index.php/Privacy_Policy"});
  game.tapAt(LetterOf(game, *policy, 0));  // the "T" of "This": no link
  EXPECT_EQ(game.urls().size(), 1u);
  EXPECT_NE(Window(game), nullptr);

  game.tap(window->Find("Card/No"));
  game.runFrames(2);
  EXPECT_EQ(Window(game), nullptr);
  EXPECT_EQ(GDPRPermission::AgreeTarget(), false);
  EXPECT_EQ(ConsentEvents(game), (std::vector<std::string>{"OpenWnd", "ClickNo"}));
}

TEST(ATTWndView, HidesTheBannerAtOnceLogsItsRequestAndReportsItsEnd) {
  Harness game;
  auto admob = FakeAds::Serve(Velmora::Ads::Ads::AdMob);
  Velmora::Ads::AdsController::SetNetwork("UnityAds", [](const auto&) { return nullptr; });
  Velmora::Ads::AdsController::SetNetwork("Our", [](const auto&) { return nullptr; });
  game.start([] {
    SceneManager::Register(0, "Loader",
                           [] { RuntimeHooks::AfterSceneLoad(Velmora::Ads::AdsController::Init); });
  });
  auto& go = GameObject::Create("ATTWnd");
  auto& view = go.AddComponent<Ads::ATTRequest::ATTWndView>();
  EXPECT_EQ(admob->Count("HideBanner"), 1);
  bool ended = false;
  view.OnDestroyHandle = [&] { ended = true; };
  view.RequestAuthorizationTracking();
  EXPECT_EQ(Logged(game, "ATT: the tracking authorisation request is an iOS dialog"), 1);
  GameObject::Destroy(&go);
  game.frame();
  EXPECT_TRUE(ended);
}

// For the grown-up who answers: worded answers, a link that reads as one, a window of its own.
TEST(ConsentWindow, AsksAGrownUpInWordsOverTheWholeWindow) {
  // With what the answer changes here: the ads are never personalised, whatever it is.
  struct Case {
    const char* lang;
    const char* yes;
    const char* no;
    const char* never;
  } cases[] = {
      {"en_IE", "Yes", "No", "never personalised, whatever you answer"},
      {"ru_LV", "Да", "Нет", "никогда не подбирается лично под вас, что бы вы ни ответили"},
      {"es_ES", "Sí", "No", "nunca se personalizan, responda lo que responda"},
      {"fr_FR", "Oui", "Non", "jamais personnalisées, quelle que soit votre réponse"},
      {"de_AT", "Ja", "Nein", "nie personalisiert, egal was Sie antworten"},
      {"pt_PT", "Sim", "Não", "nunca são personalizados, seja qual for a sua resposta"}};
  // Relative luminance and contrast as the web's accessibility guidelines reckon them.
  auto luminance = [](Color c) {
    auto lin = [](float v) {
      return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.lang);
    Harness game({.lang = c.lang, .width = 1280, .height = 800});
    ASSERT_TRUE(RunToMenu(game));
    GameObject* window = Window(game);
    ASSERT_NE(window, nullptr);
    Rect shade = game.engine().ScreenRectOf(*window);
    EXPECT_LE(shade.y, 0.5f);
    EXPECT_GE(shade.y + shade.h, 800 - 0.5f) << "the shade covers the whole window";
    EXPECT_EQ(window->Find("Card")->GetComponent<Image>()->type, ImageType::Sliced);
    for (const char* answer : {"Card/Yes/Text", "Card/No/Text"})
      ASSERT_NE(window->Find(answer), nullptr) << answer << ": the answers are words";
    EXPECT_EQ(window->Find("Card/Yes/Text")->GetComponent<Text>()->text, c.yes);
    EXPECT_EQ(window->Find("Card/No/Text")->GetComponent<Text>()->text, c.no);
    const std::string& policy = window->Find("Card/Policy")->GetComponent<Text>()->text;
    EXPECT_NE(policy.find(c.never), std::string::npos) << policy;
    const size_t at = policy.find("<u><color=#");
    ASSERT_NE(at, std::string::npos) << "the link is underlined";
    Color link;
    ASSERT_TRUE(ParseHexColor(policy.substr(at + 10, 7), link));
    const float paper = luminance({1, 0xFD / 255.f, 0xF5 / 255.f, 1});  // the card's cream
    EXPECT_GE((paper + 0.05f) / (luminance(link) + 0.05f), 4.5f);
  }
}
