/*
 * Answers the presses of the settings panel and keeps its two switch pictures in step with the
 * sound and music modes. MusicSoundController holds those modes; a switch reads the current one
 * there, sets the picture and then asks for the change, so no second copy is kept here. Where a
 * global controller is absent, the step that needs it is skipped.
 */
#include "shell/SettingsController.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/analytics.h"
#include "platform/device.h"
#include "shell/AdultGate.h"
#include "shell/GlobalController.h"
#include "shell/JsonHelper.h"
#include "shell/Links.h"
#include "shell/MusicSoundController.h"

using namespace engine;

// The header calls this to initialise privacyUrl, so the address is settled when the controller is
// constructed; a variable changed later has no effect on it.
std::string SettingsController::PrivacyPageUrl() {
  // A variable that is set but empty counts as not set, and the search goes on.
  if (const char* env = std::getenv("SHADOW_MATCH_PRIVACY_URL"); env && *env) return env;
  if (auto text = Assets::LoadText("Configs/ProjectParameters"))
    if (auto url =
            JsonHelper::getJsonString(*text, "PrivacyPolicyUrl", "Configs/ProjectParameters");
        !url.empty())
      return url;
  if (auto& url = Links::Read().PrivacyPolicyUrl; !url.empty()) return url;
  return "https://example.org/index.php/Privacy_Policy";
}

void SettingsController::Start() {
  initSoundMusicMode();
  if (auto* global = GlobalController::current.get())
    global->SetText(parentsText, "ParentsButtonText", false);
}

void SettingsController::OnEnable() {
  // The panel may open long after its first frame; show the switches as they are now.
  initSoundMusicMode();
}

void SettingsController::initSoundMusicMode() {
  auto* sound = MusicSoundController::current.get();
  if (!sound) return;
  // Only 1 plays (any other stored value is silent), so only 1 shows the "on" icon.
  if (soundImage) soundImage->picture = sound->GetSoundMode() == 1 ? soundONImage : soundOFFImage;
  if (musicImage) musicImage->picture = sound->GetMusicMode() == 1 ? musicONImage : musicOFFImage;
}

void SettingsController::SwitchSoundMode() {
  auto* sound = MusicSoundController::current.get();
  if (!sound) return;
  // The same test as in initSoundMusicMode: a stored 0 or 2 shows as off, so the press turns the
  // sound on.
  if (sound->GetSoundMode() == 1) {
    if (soundImage) soundImage->picture = soundOFFImage;
    sound->SoundOff();
  } else {
    if (soundImage) soundImage->picture = soundONImage;
    sound->SoundOn();
    sound->PlayPickSound();  // audible now: the child hears the sound come back
  }
}

void SettingsController::SwitchMusicMode() {
  auto* sound = MusicSoundController::current.get();
  if (!sound) return;
  if (sound->GetMusicMode() == 1) {
    if (musicImage) musicImage->picture = musicOFFImage;
    sound->MusicOff();
  } else {
    if (musicImage) musicImage->picture = musicONImage;
    sound->MusicOn();
    sound->PlayPickSound();
  }
}

void SettingsController::RateAsClick() {
  Analytics::LogEvent("Click_Rate_before\u0421alculator");
  if (auto* gc = GlobalController::current.get()) gc->RateGame();
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

void SettingsController::ClickPrivacy() {
  // The link itself waits for the adult check, as every link of the game does.
  Device::OpenURL(privacyUrl);
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

void SettingsController::ClickParents() {
  // The callback may run later, so it captures a Ref and not this, and checks the panel again
  // before showing it.
  Ref<GameObject> panel(parentsPanel);
  AdultGate::Then([panel] {
    if (GameObject* p = panel.get()) p->SetActive(true);
  });
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}
