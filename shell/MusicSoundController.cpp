#include "shell/MusicSoundController.h"

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/prefs.h"

using namespace engine;

Ref<MusicSoundController> MusicSoundController::current;

void MusicSoundController::Start() {
  current = this;
  if (PlayerPrefs::HasKey(_soundModeVariableName)) {
    _soundMode = PlayerPrefs::GetInt(_soundModeVariableName);
  } else {
    _soundMode = 1;
    PlayerPrefs::SetInt(_soundModeVariableName, 1);
  }
  if (PlayerPrefs::HasKey(_musicModeVariableName)) {
    _musicMode = PlayerPrefs::GetInt(_musicModeVariableName);
  } else {
    _musicMode = 1;
    PlayerPrefs::SetInt(_musicModeVariableName, 1);
  }
}

void MusicSoundController::PlayGameBackgroundMusic(const std::string& currentGameBackgroundMusic) {
  if (!currentMusicController) return;
  // A web page fetches its music behind the menu: the tune is set (and started) once it is here.
  if (Assets::PackState(kMusicFile) == Assets::PackArrival::Coming) {
    awaitedMusic_ = currentGameBackgroundMusic;
    if (!awaitingMusic_) StartCoroutine(PlayMusicOnArrival());
    return;
  }
  currentMusicController->clip = Assets::LoadClip(backgroundMusicPath + currentGameBackgroundMusic);
  // Coming back to the menu must not restart a tune that is already playing.
  if (!currentMusicController->isPlaying() && _musicMode == 1) currentMusicController->Play();
}

void MusicSoundController::MusicOn() {
  if (currentMusicController) currentMusicController->Play();
  _musicMode = 1;
  PlayerPrefs::SetInt(_musicModeVariableName, 1);
}

void MusicSoundController::MusicOff() {
  if (currentMusicController) currentMusicController->Stop();
  _musicMode = 0;
  PlayerPrefs::SetInt(_musicModeVariableName, 0);
}

void MusicSoundController::SoundOn() {
  if (currentSoundController) currentSoundController->SetMute(false);
  _soundMode = 1;
  PlayerPrefs::SetInt(_soundModeVariableName, 1);
}

void MusicSoundController::SoundOff() {
  if (currentSoundController) currentSoundController->SetMute(true);
  _soundMode = 0;
  PlayerPrefs::SetInt(_soundModeVariableName, 0);
}

void MusicSoundController::Volume(float volume) {
  if (currentMusicController) currentMusicController->SetVolume(volume);
}

// Playback goes on at half volume; UnPause then goes to full volume, not back to a level set
// through Volume.
void MusicSoundController::Pause() {
  if (currentMusicController) currentMusicController->SetVolume(0.5f);
}

void MusicSoundController::UnPause() {
  if (currentMusicController) currentMusicController->SetVolume(1);
}

// With the sound off or the clip missing, the callback runs before this returns, so a caller must
// have its state ready first.
void MusicSoundController::PlaySound(const std::string& currentSound,
                                     std::function<void()> callback) {
  if (_soundMode != 1) {
    if (callback) callback();
    return;
  }
  auto clip = Assets::LoadClip(soundPath + currentSound);
  if (!clip) {
    // A missing jingle must not leave the child on the loading panel for ever.
    Debug::LogError("Sound not found: " + soundPath + currentSound);
    if (callback) callback();
    return;
  }
  // The wait is timed by the clip's length, not by the source, so the callback comes even without
  // a sound source.
  if (callback) StartCoroutine(CallAfterClip(clip->length, std::move(callback)));
  if (currentSoundController) currentSoundController->PlayOneShot(clip);
}

Routine MusicSoundController::PlayMusicOnArrival() {
  awaitingMusic_ = true;
  // Looked at a few times a second, not every frame: a menu at rest draws nothing meanwhile.
  while (Assets::PackState(kMusicFile) == Assets::PackArrival::Coming)
    co_await WaitForSecondsRealtime(0.25);
  awaitingMusic_ = false;
  PlayGameBackgroundMusic(awaitedMusic_);
}

// Takes the callback by value: the coroutine must own it, as PlaySound has returned by the time it
// resumes.
Routine MusicSoundController::CallAfterClip(double seconds, std::function<void()> callback) {
  co_await WaitForSeconds(seconds);
  callback();
}
