#include "ads/consent/GDPRWnd.h"

#include "ads/ShowBannerCntr.h"
#include "ads/consent/GDPRPermission.h"
#include "platform/analytics.h"
#include "platform/localization.h"
#include "shell/ClickableText.h"
#include "shell/GlobalController.h"

using namespace engine;

namespace {
const Color kInk{0.13f, 0.22f, 0.50f, 1};  // the menu's dark blue
const Color kShade{0.05f, 0.08f, 0.2f, 0.55f};

GameObject& Part(const std::string& name, GameObject* parent, Vec2 size, Vec3 at) {
  auto& go = GameObject::Create(name, parent);
  go.SetSize(size);
  go.localPosition = at;
  return go;
}

// A worded button, for the grown-up who answers: the words say what is chosen.
Button& WordButton(const std::string& name, GameObject* parent, Vec3 at, const std::string& key) {
  auto& go = Part(name, parent, {400, 140}, at);
  auto& image = go.AddComponent<Image>();
  image.picture = Assets::LoadPicture("Textures/UI/Button");
  auto& words = Part("Text", &go, {360, 120}, {0, 6, 0}).AddComponent<Text>();
  words.fontSize = 52;
  words.font = "Fonts/Andika-Bold";
  words.color = kInk;  // dark on the yellow button, as readable as the text above
  if (auto* gc = GlobalController::current.get()) gc->SetText(&words, key, false);
  return go.AddComponent<Button>();
}
}  // namespace

ObjectTemplate GDPRWnd::Template() {
  return {
      "GDPRWnd", [](GameObject& go) {
        go.SetSize({1920, 1080});
        go.AddComponent<Image>().color = kShade;  // swallows touches meant for the menu
        go.AddComponent<ShowBannerCntr>();        // no banner over the question
        go.AddComponent<CoverScreen>();           // the whole window, whatever its shape
        auto& card = Part("Card", &go, {1500, 860}, {});
        auto& panel = card.AddComponent<Image>();
        panel.picture = Assets::LoadPicture("Textures/UI/Panel");
        panel.type = ImageType::Sliced;  // the rim stays thin and sharp at any size
        panel.border = {64, 64, 64, 64};
        auto& policy = Part("Policy", &card, {1320, 480}, {0, 120, 0});
        auto& text = policy.AddComponent<Text>();
        text.fontSize = 46;
        text.color = kInk;
        text.raycastTarget = true;  // the link's letters take touches
        auto& clickable = policy.AddComponent<ClickableText>();
        clickable._text = &text;
        auto& link = policy.AddComponent<TextLink>();
        link._clicable = &clickable;
        auto& window = go.AddComponent<GDPRWnd>();
        window._Policy = &text;
        window._textLink = &link;
        // Worded, not the close cross and play arrow a child knows: no left, yes right.
        window._noBtn = &WordButton("No", &card, {-260, -300, 0}, "No");
        window._yesBtn = &WordButton("Yes", &card, {260, -300, 0}, "Yes");
        // On a phone held upright the card stands upright, the words over the answers.
        auto upright = [](GameObject& part, Vec3 at, Vec2 size) {
          auto& tall = part.AddComponent<PortraitLayout>();
          tall.position = at;
          tall.size = size;
        };
        upright(card, {}, {1000, 1400});
        upright(policy, {0, 170, 0}, {880, 900});
        upright(window._noBtn->gameObject(), {-230, -520, 0}, window._noBtn->gameObject().size());
        upright(window._yesBtn->gameObject(), {230, -520, 0}, window._yesBtn->gameObject().size());
      }};
}

void GDPRWnd::Awake() {
  if (_yesBtn) _yesBtn->onClick.Add([this] { Answer(true); });
  if (_noBtn) _noBtn->onClick.Add([this] { Answer(false); });
  if (_Policy && _textLink)
    _Policy->text =
        _textLink->ChangeStyle(LocalizationManager::GetTranslation("Others/GDPRPolicy"));
  Analytics::LogEvent("GDPRWnd", {{"GDPRWnd", "OpenWnd"}});
}

void GDPRWnd::Answer(bool agreed) {
  if (gameObject().destroyed()) return;  // a second press in the same frame
  // Stored here, before anyone hears of it: an answer nobody listens to is kept all the same.
  GDPRPermission::SetAgreeTarget(agreed);
  if (!OnCloseWnd.Empty()) OnCloseWnd.Invoke(*this, agreed);
  Analytics::LogEvent("GDPRWnd", {{"GDPRWnd", agreed ? "ClickYes" : "ClickNo"}});
  GameObject::Destroy(&gameObject());
}
