// Background music and every sound effect of the game, with the sound and music switches kept
// in the preference store ("soundMode", "musicMode": 1 on, 0 off).
#pragma once
#include <functional>
#include <string>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"

class MusicSoundController : public engine::Component {
 public:
  static engine::Ref<MusicSoundController> current;

  std::string backgroundMusicPath = "Music/";
  std::string soundPath = "Sounds/";
  engine::AudioSource* currentMusicController = nullptr;
  engine::AudioSource* currentSoundController = nullptr;
  static constexpr const char* _soundModeVariableName = "soundMode";
  static constexpr const char* _musicModeVariableName = "musicMode";
  /// The file a web page fetches its music in, behind the menu.
  static constexpr const char* kMusicFile = "Music";
  int _soundMode = 1;
  int _musicMode = 1;

  void Start() override;

  void PlayGameBackgroundMusic(const std::string& currentGameBackgroundMusic);
  void MusicOn();
  void MusicOff();
  void SoundOn();
  void SoundOff();
  void Volume(float volume);
  void Pause();
  void UnPause();
  int GetSoundMode() const { return _soundMode; }
  int GetMusicMode() const { return _musicMode; }
  /// Plays a named effect; with a callback, calls it when the clip has finished (at once when
  /// the sound is off).
  void PlaySound(const std::string& currentSound, std::function<void()> callback = {});

  void PlayLoadSound(std::function<void()> callback) { PlaySound("bell03", std::move(callback)); }
  void PlayPickSound() { PlaySound("pickItem003"); }
  void PlayWoodSound() { PlaySound("detailPut01"); }
  void PlayWrongSound() { PlaySound("carWheel01"); }
  void PlayWinSound() { PlaySound("win001_Mixdown"); }
  void PlayPopSound() { PlaySound("pop"); }
  void PlayAnimation1Sound() { PlaySound("cartoon_5"); }
  void PlayAnimation2Sound() { PlaySound("cartoon_4"); }
  void PlayAnimation3Sound() { PlaySound("cartoon_2"); }
  void PlayAnimation4Sound() { PlaySound("cartoon_7"); }
  void PlayAnimation5Sound() { PlaySound("cartoon_8"); }

 private:
  engine::Routine CallAfterClip(double seconds, std::function<void()> callback);
  engine::Routine PlayMusicOnArrival();
  std::string awaitedMusic_;
  bool awaitingMusic_ = false;
};
