// Audio channels. A channel plays one clip at a time (music; looping if set) and any number of
// overlapping one-shots (effects). Without a sound device the channel keeps the same timing on
// a silent device, so isPlaying and clip lengths behave as with sound.
//
//   auto& music = go.AddComponent<AudioSource>();
//   music.loop = true;
//   music.clip = Assets::LoadClip("Music/DarkRed");
//   music.Play();
#pragma once
#include "platform/assets.h"
#include "platform/scene.h"

namespace engine {

class AudioSource : public Component {
 public:
  ClipRef clip;
  bool loop = false;

  /// Starts `clip` from its beginning.
  void Play();
  void Stop();
  /// Plays a clip once, over whatever already plays on this channel.
  void PlayOneShot(const ClipRef& c);
  bool isPlaying() const;
  /// Muting silences what plays on the channel at once, one-shots included.
  void SetMute(bool on);
  bool mute() const { return mute_; }
  void SetVolume(float v);
  float volume() const { return volume_; }
  void OnDestroy() override { Stop(); }
  int channelId() const { return id_; }

 private:
  int id_ = NextId();
  static int NextId();
  double endsAt_ = -1;  // real time when the current clip ends (no loop)
  bool playing_ = false;
  bool mute_ = false;
  float volume_ = 1;
};

/// All of the game's sound at once. A full-screen ad pauses it, as the system does for an app
/// whose screen an ad has taken over.
class AudioListener {
 public:
  static void SetPause(bool on);
  static bool pause();
};

}  // namespace engine
