#include "platform/sim/creatives.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ad_network.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/per_run.h"
#include "platform/time.h"
#include "platform/ui.h"

using namespace engine;

namespace sim {

namespace {

const Color kInk{0.13f, 0.13f, 0.15f, 1};
const Color kPaper{0.98f, 0.98f, 0.97f, 1};
const Color kBadge{0.98f, 0.74f, 0.05f, 1};  // the yellow of a test ad's label
const Color kBackdrop{0.10f, 0.11f, 0.14f, 1};

GameObject& Box(const std::string& name, GameObject* parent, Vec2 size, Vec3 at, Color color) {
  auto& go = GameObject::Create(name, parent);
  go.SetSize(size);
  go.localPosition = at;
  go.AddComponent<Image>().color = color;
  return go;
}

Text& Caption(const std::string& name, GameObject* parent, Vec2 size, Vec3 at, int fontSize,
              Color color, bool bold = false) {
  auto& go = GameObject::Create(name, parent);
  go.SetSize(size);
  go.localPosition = at;
  auto& text = go.AddComponent<Text>();
  text.text = "";
  text.fontSize = fontSize;
  text.color = color;
  if (bold) text.font = "Fonts/Andika-Bold";
  return text;
}

// A banner strip lies against the window's edge, as an SDK's banner view does, on a window of
// any shape (not against the reference canvas, which a 4:3 or 16:10 window shows with room
// above it).
class WindowEdge : public Component {
 public:
  bool top = true;
  void OnEnable() override { Place(); }
  void Update() override { Place(); }  // the window may change shape at any time
  void Place() {
    Rect window = Camera::ScreenWorldRect();
    float half = gameObject().size().y / 2;
    gameObject().localPosition.y = top ? window.y + window.h - half : window.y + half;
  }
};

struct State {
  Ref<GameObject> fullScreen;
  Ref<GameObject> close;
};
PerRun<State> g;

// The card as designed, and the close control: 160 reference units are at least 48 CSS
// pixels on the narrowest phone (360 CSS pixels across, upright or lying).
constexpr Vec2 kCardSize{1240, 760};
constexpr float kCloseSize = 160, kMargin = 24;
// A finger already on its way when the ad came up lands in its first moment: no tap counts
// until then, as a good SDK does.
constexpr double kNoTapSeconds = 0.8;

// The creative on screen: laid out for the window it is in (a real SDK lays out for the
// device), counts a rewarded video down, and ends at its close control or the back key.
class AdCreative : public Component {
 public:
  FullScreenAd ad;
  Text* countdown = nullptr;
  GameObject* card = nullptr;
  GameObject* closeControl = nullptr;
  double shownAt = 0;
  float savedTimeScale = 1;

  /// The close control may be pressed: not in the first moment, not during a video.
  bool Closable() const {
    return closeControl->activeSelf() && Time::realtimeSinceStartup() - shownAt >= kNoTapSeconds;
  }

  // The card as large as fits below the close control's band, the X in the window's top-right
  // corner: every shape of window, from the first frame and again whenever it changes.
  void Layout() {
    const Rect window = Camera::ScreenWorldRect();
    const Vec2 mid{window.x + window.w / 2, window.y + window.h / 2};
    gameObject().localPosition = {mid.x, mid.y, 0};
    const float band = kCloseSize + 2 * kMargin;
    const float s = std::min(
        {1.0f, (window.w - 2 * kMargin) / kCardSize.x, (window.h - 2 * band) / kCardSize.y});
    card->localScale = {s, s, 1};
    closeControl->SetSize({kCloseSize, kCloseSize});
    closeControl->localPosition = {window.w / 2 - kMargin - kCloseSize / 2,
                                   window.h / 2 - kMargin - kCloseSize / 2, 0};
  }

  void Update() override {
    Layout();
    if (auto* button = closeControl->GetComponent<Button>()) button->interactable = Closable();
    // A resting loop (a page with nothing moving) wakes when the X may be pressed, and for
    // each second of a video's countdown: the parent's next tap finds the ad up to date.
    const double shown = Time::realtimeSinceStartup() - shownAt;
    if (shown < kNoTapSeconds) Engine::current().WakeAt(shownAt + kNoTapSeconds);
    if (ad.kind == FullScreenAd::Rewarded && !rewarded_)
      Engine::current().WakeAt(shownAt + std::min<double>(std::floor(shown) + 1, kRewardSeconds));
    if (Input::GetKeyDown(Key::Escape) && Closable()) return Close();
    if (ad.kind != FullScreenAd::Rewarded || rewarded_) return;
    const double left = kRewardSeconds - (Time::realtimeSinceStartup() - shownAt);
    if (left > 0) {
      countdown->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
      return;
    }
    rewarded_ = true;
    countdown->text = "Reward earned";
    closeControl->SetActive(true);
    if (ad.onReward) ad.onReward();
  }

  void Close() {
    if (closed_) return;
    closed_ = true;
    Time::SetTimeScale(savedTimeScale);
    AudioListener::SetPause(false);
    GameObject::Destroy(&gameObject());
    if (ad.onClosed) ad.onClosed();
  }

 private:
  bool rewarded_ = false, closed_ = false;
};

}  // namespace

bool ShowFullScreen(FullScreenAd ad) {
  auto& s = *g;
  if (auto* up = s.fullScreen.get(); up && !up->destroyed()) return false;
  const bool rewarded = ad.kind == FullScreenAd::Rewarded;

  auto& root = GameObject::Create("AdCreative");
  GameObject::DontDestroyOnLoad(root);
  root.SetSize({Camera::kReferenceWidth, Camera::kReferenceHeight});
  // Wider than any window: the letterbox bars are the ad's too, and so is every touch.
  Box("Backdrop", &root, {Camera::kReferenceWidth * 4, Camera::kReferenceHeight * 4}, {},
      kBackdrop);
  auto& card = Box("Card", &root, kCardSize, {}, kPaper);
  auto& badge = Box("Badge", &card, {190, 64}, {-500, 320, 0}, kBadge);
  Caption("Label", &badge, {190, 64}, {}, 34, kInk, true).text = "Test Ad";
  Caption("Title", &card, {1100, 150}, {0, 150, 0}, 96, kInk, true).text =
      rewarded ? "Rewarded test video" : "Test interstitial";
  Caption("Network", &card, {1100, 90}, {0, 10, 0}, 52, kInk).text = ad.network;
  auto& countdown = Caption("Countdown", &card, {1100, 110}, {0, -170, 0}, 64, kInk, true);
  countdown.text = rewarded ? "Reward in 5 s" : "This is a test ad.";

  auto& close = Box("Close", &root, {kCloseSize, kCloseSize}, {}, kPaper);
  close.AddComponent<Button>().interactable = false;
  Caption("X", &close, {kCloseSize, kCloseSize}, {}, 96, kInk, true).text = "X";

  auto& creative = root.AddComponent<AdCreative>();
  creative.countdown = &countdown;
  creative.card = &card;
  creative.closeControl = &close;
  creative.shownAt = Time::realtimeSinceStartup();
  creative.savedTimeScale = Time::timeScale();
  creative.ad = std::move(ad);
  creative.Layout();
  close.GetComponent<Button>()->onClick.Add([&creative] { creative.Close(); });
  if (rewarded) close.SetActive(false);  // a video is watched before it can be closed

  // The game stands still under the ad, as it does behind a real one.
  Time::SetTimeScale(0);
  AudioListener::SetPause(true);
  s.fullScreen = &root;
  s.close = &close;
  return true;
}

void MoveBannerStrip(GameObject& strip, bool top) {
  if (auto* edge = strip.GetComponent<WindowEdge>()) {
    edge->top = top;
    edge->Place();
  }
}

GameObject& MakeBannerStrip(const std::string& network, int width, int height, bool top) {
  const Vec2 size{width * kPixelsPerDp, height * kPixelsPerDp};
  const float y = (Camera::ReferenceSize().y - size.y) / 2;
  auto& strip = Box("AdBanner(" + network + ")", nullptr, size, {0, top ? y : -y, 0}, kPaper);
  GameObject::DontDestroyOnLoad(strip);
  strip.AddComponent<WindowEdge>().top = top;
  Box("Edge", &strip, {size.x, 3}, {0, top ? -size.y / 2 + 1.5f : size.y / 2 - 1.5f, 0},
      {0.6f, 0.6f, 0.6f, 1})
      .GetComponent<Image>()
      ->raycastTarget = false;
  auto& badge = Box("Badge", &strip, {120, 44}, {-size.x / 2 + 72, 0, 0}, kBadge);
  badge.GetComponent<Image>()->raycastTarget = false;
  Caption("Label", &badge, {120, 44}, {}, 24, kInk, true).text = "Test Ad";
  Caption("Text", &strip, {size.x - 160, size.y}, {70, 0, 0}, 28, kInk).text =
      "Nice job! This is a " + std::to_string(width) + "x" + std::to_string(height) + " test ad.";
  strip.SetActive(false);
  // A full-screen creative stays on top of a strip made while it is up.
  if (auto* up = g->fullScreen.get(); up && !up->destroyed()) up->SetAsLastSibling();
  return strip;
}

}  // namespace sim

namespace engine {

GameObject* AdNetwork::CloseControl() {
  auto* close = sim::g->close.get();
  if (!close || close->destroyed() || !close->activeInHierarchy()) return nullptr;
  auto* button = close->GetComponent<Button>();
  return button && button->interactable ? close : nullptr;
}

bool AdNetwork::FullScreenShown() {
  auto* up = sim::g->fullScreen.get();
  return up && !up->destroyed();
}

}  // namespace engine
