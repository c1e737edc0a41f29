/*
 * Takes one house interstitial from the choice of its picture to the clean-up after it. An ini
 * overload sets picture and link, then PlayInterstitial marks it as playing, hides the network
 * banner and mutes effects. Start later freezes the game, lays out the picture and raises OnOpen,
 * so ini must have run by then. OnDestroy puts sound and time back and raises OnClose.
 */
#include "ads/adapters/InterstitialBannerController.h"

#include <algorithm>

#include "ads/AdsController.h"
#include "ads/adapters/BannerController.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "shell/MusicSoundController.h"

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
  // Fitted into the reference canvas, whose units the layout is made in.
  Vec2 designed = image->gameObject().size();
  Vec2 canvas = Camera::ReferenceSize();
  // The smaller ratio keeps the whole picture inside the canvas. A 540×1200 picture on a 1080×1920
  // canvas gives min(1.6, 2) = 1.6, so it becomes 864×1920.
  float s = std::min(canvas.y / designed.y, canvas.x / designed.x);
  image->gameObject().SetSize(designed * s);
  if (adBadge) {
    Vec2 fitted = designed * s, badge = adBadge->size();
    // Offsets are between centres. With the picture at 864×1920 and a 100×40 badge this gives
    // (-382, 940): the badge's left edge lies at -432 and its top at 960, exactly the picture's
    // corner.
    adBadge->localPosition = {(badge.x - fitted.x) / 2, (fitted.y - badge.y) / 2, 0};
  }
  // The button takes its own picture's pixel size times the same factor, so it keeps its
  // proportion to the ad: 50×50 at 1.6 becomes 80×80.
  if (auto* close = closeBtn->GetComponent<Image>(); close && close->picture)
    closeBtn->SetSize(Vec2{static_cast<float>(close->picture->width),
                           static_cast<float>(close->picture->height)} *
                      s);
  OnOpen->Invoke();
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
