/*
 * Plays one background tune and one-shot effects through two separate audio sources, and keeps
 * each on/off switch both in a member and in PlayerPrefs. Start reads the stored switches and
 * publishes the instance through current; the switch methods then change source, member and stored
 * value together. Either source may be null: the switches are still saved.
 */
#include "shell/MusicSoundController.h"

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

// The clip is set even with the music off, so a later MusicOn has a tune to play.
void MusicSoundController::PlayGameBackgroundMusic(const std::string& currentGameBackgroundMusic) {
  if (!currentMusicController) return;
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

// Takes the callback by value: the coroutine must own it, as PlaySound has returned by the time it
// resumes.
Routine MusicSoundController::CallAfterClip(double seconds, std::function<void()> callback) {
  co_await WaitForSeconds(seconds);
  callback();
}
