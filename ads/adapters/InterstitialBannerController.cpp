#include "ads/adapters/InterstitialBannerController.h"

#include <algorithm>

#include "ads/AdsController.h"
#include "ads/adapters/BannerController.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "shell/MusicSoundController.h"
#include "shell/Utf8.h"

using namespace engine;

PerRun<Multicast<>> InterstitialBannerController::OnOpen;
PerRun<Multicast<>> InterstitialBannerController::OnClose;

// The first entry listing the device language wins and the default picture stays if none does. A
// matching entry with an empty picture replaces the default too, which ends in the error below.
void InterstitialBannerController::ini() {
  url = defaultUrlAndroid;
  texture = defaultImg;
  const std::string language = Device::systemLanguage();
  for (auto& entry : _imagesLocalize)
    if (std::find(entry._language.begin(), entry._language.end(), language) !=
        entry._language.end()) {
      texture = entry.img;
      break;
    }
  if (!texture) {
    // Nothing to show: an empty screen that stops the game would be worse than no ad.
    Debug::LogError("ADS! The house interstitial has no picture for " + language);
    return;
  }
  PlayInterstitial();
}

void InterstitialBannerController::ini(const PictureRef& picture, const std::string& link) {
  // Leaves _playing false, which is how the caller learns through playing() that nothing will
  // show.
  if (!picture) return;
  texture = picture;
  url = link;
  PlayInterstitial();
}

void InterstitialBannerController::PlayInterstitial() {
  _playing = true;
  Velmora::Ads::AdsController::HideBanner();
  // The effects channel is muted, the switch left alone: a kill while the interstitial shows
  // must not lose the child's setting.
  auto* sound = MusicSoundController::current.get();
  // Remembers whether effects were on, so that OnDestroy does not unmute them for a player who had
  // switched them off.
  soundsOn = sound && sound->GetSoundMode() == 1;
  if (sound && sound->currentSoundController) sound->currentSoundController->SetMute(true);
  StartCoroutine(ShowCloseButtonLater());
}

Routine InterstitialBannerController::ShowCloseButtonLater() {
  co_await WaitForSecondsRealtime(waitShowCloseBtn);  // game time stands still meanwhile
  Debug::Log("waitPLay");
  if (closeBtn) closeBtn->SetActive(true);
}

void InterstitialBannerController::Start() {
  if (!image || !closeBtn) {
    Debug::LogError("ADS! The house interstitial template lacks its picture or close button");
    GameObject::Destroy(&gameObject());
    return;
  }
  Time::SetTimeScale(0);
  _frozeTime = true;
  image->picture = texture;
  if (GameObject* place = GameObject::FindWithTag("banner"))
    if (auto* banner = place->GetComponent<BannerController>()) banner->show(false);
  _designed = image->gameObject().size();
  _closeDesigned = closeBtn->size();
  if (openBtn) _openDesigned = openBtn->size();
  Fit();
  SetTappable(false);
  StartCoroutine(TakeTapsLater());
  OnOpen->Invoke();
}

void InterstitialBannerController::Fit() {
  // Fitted into the window it shows in (a phone held upright included), not the reference
  // canvas: the close button must be where the parent can reach it.
  const Rect window = Camera::ScreenWorldRect();
  _fittedTo = window;
  const float s = std::min(window.h / _designed.y, window.w / _designed.x);
  const Vec2 fitted = _designed * s;
  image->gameObject().localPosition = {window.x + window.w / 2, window.y + window.h / 2, 0};
  image->gameObject().SetSize(fitted);
  if (adBadge) {
    Vec2 badge = adBadge->size();
    adBadge->localPosition = {(badge.x - fitted.x) / 2, (fitted.y - badge.y) / 2, 0};
  }
  const float side = std::max(_closeDesigned.x * s, kSmallestControl);
  const float margin = side * 0.15f;
  closeBtn->SetSize({side, side});
  closeBtn->localPosition =
      image->gameObject().localPosition +
      Vec3{fitted.x / 2 - margin - side / 2, fitted.y / 2 - margin - side / 2, 0};
  if (openBtn) {
    Text* label = nullptr;
    for (size_t i = 0; i < openBtn->childCount() && !label; ++i)
      label = openBtn->child(i)->GetComponent<Text>();
    const float height = std::max(_openDesigned.y * s, kSmallestControl);
    const float font = height * 0.4f;
    // Wide enough for its words on one line, in every language.
    const float words = label ? static_cast<float>(utf8::Decode(label->text).size()) : 0;
    const Vec2 size{
        std::max({_openDesigned.x * s, 2.5f * kSmallestControl, font * (1.5f + 0.55f * words)}),
        height};
    openBtn->SetSize(size);
    openBtn->localPosition = {0, -fitted.y / 2 + margin + size.y / 2, 0};
    if (label) {
      label->gameObject().SetSize(size);
      label->fontSize = static_cast<int>(font);
      label->wrap = false;
    }
  }
}

Routine InterstitialBannerController::TakeTapsLater() {
  // A routine, not a look each frame: a page resting under the ad wakes for it, so the parent's
  // first tap after the moment is taken.
  co_await WaitForSecondsRealtime(kNoTapSeconds);
  SetTappable(true);
}

void InterstitialBannerController::SetTappable(bool tappable) {
  _tappable = tappable;
  for (GameObject* control : {closeBtn, openBtn})
    if (auto* button = control ? control->GetComponent<Button>() : nullptr)
      button->interactable = tappable;
}

void InterstitialBannerController::Update() {
  if (!_frozeTime) return;  // not started
  const Rect window = Camera::ScreenWorldRect();
  if (window.x != _fittedTo.x || window.y != _fittedTo.y || window.w != _fittedTo.w ||
      window.h != _fittedTo.h)
    Fit();  // the window turned or was resized
  if (Input::GetKeyDown(Key::Escape) && _tappable && closeBtn->activeSelf()) Destroy();
}

void InterstitialBannerController::click() {
  if (closeBtn) closeBtn->SetActive(true);
  Device::OpenURL(url);
}

void InterstitialBannerController::Destroy() {
  GameObject::Destroy(&gameObject());
}

void InterstitialBannerController::OnDestroy() {
  // A copy that found no picture changed neither sound nor time, so its removal must not restore
  // them or raise OnClose.
  if (!_playing) return;
  auto* sound = MusicSoundController::current.get();
  if (soundsOn && sound && sound->currentSoundController)
    sound->currentSoundController->SetMute(false);
  Time::SetTimeScale(1);
  OnClose->Invoke();
}
