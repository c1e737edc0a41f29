/*
 * Chooses the house banner's picture and link, fits the picture to its place and draws it in the
 * GUI pass. Awake subscribes to the feed's banner event; Start takes what the feed already has or
 * a fallback, and a later event replaces both. Refit turns the place into the rectangle that OnGUI
 * draws and tests for taps. The remaining methods convert between pixels, density units and world
 * units.
 */
#include "ads/adapters/BannerController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsController.h"
#include "platform/device.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "platform/log.h"
#include "promo/MoreGamesController.h"
#include "shell/GlobalController.h"
#include "shell/Utf8.h"

using namespace engine;
using MoreGames::MoreGamesController;

Ref<BannerController> BannerController::instance;

void BannerController::Awake() {
  instance = this;
  _sizePlaceBanner = &gameObject();
  _subscription = MoreGamesController::OnLoadBanner.Add([this](PictureRef p) { OnLoadBanner(p); });
}

void BannerController::Start() {
  // With no global controller the word stays empty, and OnGUI then draws no badge.
  if (auto* gc = GlobalController::current.get()) adBadge = gc->GetText("AdBadge");
  if (!_autoshow) return;
  Velmora::Ads::AdsController::ShowBanner();
  Ini(MoreGamesController::ourBanner, MoreGamesController::ourBanerUrl);
}

// Reads the feed's statics, not the argument, so picture and link must both be set before the
// event is raised.
void BannerController::OnLoadBanner(const PictureRef&) {
  Debug::Log("OnLoadBanner");
  url = MoreGamesController::ourBanerUrl;
  texture = MoreGamesController::ourBanner;
  if (_autoshow) Refit();
}

// Picture and link are replaced as a pair: if either is missing, both come from the defaults, so a
// picture is not joined to another's link.
void BannerController::Ini(const PictureRef& picture, const std::string& link) {
  PictureRef chosen = picture;
  url = link;
  if (!picture || link.empty()) {
    std::string lang = Device::systemLanguage();
    bool ru = lang == "Belarusian" || lang == "Russian" || lang == "Ukrainian";
    url = defaultUrlAndoid;
    chosen = ru ? defaultSpriet : defaultEngSprite;
  }
  texture = chosen;
  if (texture) Refit();
}

// Starts from the place's own rectangle each time, so repeated calls do not add up.
void BannerController::Refit() {
  if (!texture || !_sizePlaceBanner) return;
  rect = GetScreenCoordinates(*_sizePlaceBanner);
  const float pw = static_cast<float>(texture->width), ph = static_cast<float>(texture->height);
  // A 640x100 picture in a 1280-wide place becomes 1280 / 6.4 = 200 high.
  if (dependOnWidth) {
    rect.h = rect.w / (pw / ph);
  } else {
    // The same picture in a 1280x100 place becomes 640 wide and moves right by 320 to stay
    // centred.
    float width = rect.h / (ph / pw);
    rect.x += (rect.w - width) * 0.5f;
    rect.w = width;
  }
}

Rect BannerController::GetScreenCoordinates(const GameObject& element) {
  Rect r = Camera::WorldToScreenRect(element.worldRect());
  r.y = 0;  // always against the top edge
  return r;
}

Vec2 BannerController::AdBadgeSize(const std::string& word) {
  const float letters = static_cast<float>(utf8::Decode(word).size());
  return Vec2{0.9f + 0.64f * letters, 1.45f} * kAdBadgeFont;
}

int BannerController::DensityScale(float dpi) {
  // A 0 or very low dpi would make the scale 0 and every division by it fail.
  return std::max(1, static_cast<int>(std::nearbyint(dpi / 160.0f)));
}
int BannerController::DensityScale() {
  return DensityScale(Screen::dpi());
}

// Gives the place's top-left corner in density units, not its extent; y is 0 because the rectangle
// is moved to the top.
BannerController::AdBanner BannerController::GetSize() const {
  if (!_sizePlaceBanner) return {};
  Rect r = GetScreenCoordinates(*_sizePlaceBanner);
  return {static_cast<int>(r.x) / DensityScale(), static_cast<int>(r.y) / DensityScale()};
}

// At density 2 and half a pixel per unit, 320x50 becomes 1280x200.
Vec2 BannerController::AdmobBannerScreenSize() const {
  float k = Camera::Scale();  // window pixels per unit
  float s = static_cast<float>(DensityScale());
  return {_widthAdmob * s / k, _heightAdmob * s / k};
}

Rect BannerController::AdmobBannerWorldSize() {
  Vec2 size = AdmobBannerScreenSize() * 0.01f;
  Vec3 p = gameObject().position();
  world = {p.x - size.x * 0.5f, p.y - size.y, size.x, size.y};
  return world;
}

void BannerController::OnGUI() {
  if (!texture || !showBanner) return;
  GUI::DrawTexture(rect, texture);
  // The house banner says it is an advertisement, as a network's does: a parent must tell it
  // from the game at a glance. In its top-left corner, over the picture.
  if (!adBadge.empty()) {
    const float font = kAdBadgeFont * Camera::Scale();  // window pixels, as the game's labels
    const Vec2 size = AdBadgeSize(adBadge) * Camera::Scale();
    const Rect badge{rect.x, rect.y, size.x, size.y};
    GUI::DrawRect(badge, kAdBadgeColor);
    GUI::Label({badge.x + font * 0.35f, badge.y + font * 0.06f, size.x, size.y}, adBadge,
               static_cast<int>(font), kAdBadgeInk);
  }
  // Reached only while the banner is drawn, so a hidden one takes no taps.
  if (GUI::Button(rect)) Device::OpenURL(url);
}

void BannerController::OnDestroy() {
  instance = nullptr;
  // The subscribed lambda holds this object's pointer and must not outlive it.
  MoreGamesController::OnLoadBanner.Remove(_subscription);
}
