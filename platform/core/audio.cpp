/*
 * Passes sound calls to the current engine's audio device, with a source's id as the channel, and
 * judges from the clock, not the device, whether a clip still plays.
 */
#include "platform/audio.h"

#include "platform/core/backend.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace engine {

int AudioSource::NextId() {
  static int next = 0;
  return next++;
}

void AudioSource::Play() {
  if (!clip) return;
  Engine::current().audio().Play(id_, clip, loop, volume_, mute_);
  playing_ = true;
  // -1 marks a loop, which has no end; a 3-second clip started at 10 ends at 13.
  endsAt_ = loop ? -1 : Time::realtimeSinceStartup() + clip->length;
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  if (Engine::exists()) Engine::current().audio().Stop(id_);
}

void AudioSource::PlayOneShot(const ClipRef& c) {
  if (c) Engine::current().audio().PlayOneShot(id_, c, volume_, mute_);
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  return endsAt_ < 0 || Time::realtimeSinceStartup() < endsAt_;
}

void AudioSource::SetMute(bool on) {
  mute_ = on;
  Engine::current().audio().SetMute(id_, on);
  // While muted, SetVolume only stores the value, so unmuting has to send the latest one.
  if (!on) Engine::current().audio().SetVolume(id_, volume_);
}

void AudioSource::SetVolume(float v) {
  volume_ = v;
  if (!mute_) Engine::current().audio().SetVolume(id_, v);
}

void AudioListener::SetPause(bool on) {
  Engine::current().audio().Pause(on);
}

bool AudioListener::pause() {
  return Engine::current().audio().paused;
}

}  // namespace engine
