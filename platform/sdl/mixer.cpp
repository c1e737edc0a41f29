// Audio on SDL2_mixer. Without a sound device (headless runs, CI machines) the mixer runs on
// SDL's silent "dummy" driver, so clips decode, lengths are known and timing stays the same.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <filesystem>
#include <mutex>

#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
constexpr int kMainChannels = 8;  // one per channel id (mod 8): music and loops
constexpr std::uintmax_t kStreamFrom =
    std::uintmax_t{256} * 1024;  // bytes of file from which a clip streams

std::mutex g_mixerMutex;
bool g_open = false;
bool g_silent = true;

bool OpenMixer(bool silent) {
  std::lock_guard lock(g_mixerMutex);
  if (g_open) return true;
  std::unique_lock decoding(detail::DecodeMutex());
  auto tryOpen = [](const char* driver) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (driver)
      SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    else
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_OGG);  // before opening, so the OGG decoder is there for every clip
    // 2048 frames (46 ms) a buffer: the mixer wakes half as often as with 1024, which was most
    // of what a resting menu costs, and a drop's sound still comes with the finger.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) return false;
    return true;
  };
  if (!silent && tryOpen(nullptr)) {
    g_silent = false;
  } else {
    if (!silent)
      Debug::LogWarning(std::string("No sound device (") + Mix_GetError() +
                        "); playing on silently");
    if (!tryOpen("dummy")) {
      Debug::LogError(std::string("Audio: even the silent device failed: ") + Mix_GetError());
      return false;
    }
    g_silent = true;
  }
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(kMainChannels);
  g_open = true;
  return true;
}

class MixerAudio : public AudioDevice {
 public:
  explicit MixerAudio(bool silent) {
    OpenMixer(silent);
    owner_.fill(-1);
  }

  void Play(int channel, const ClipRef& clip, bool loop, float volume, bool mute) override {
    played.push_back(clip ? clip->path : "");
    // Nobody hears the silent device: decoding and mixing for it would only cost CPU.
    if (!g_open || g_silent || !clip || !clip->native) return;
    if (clip->streamed) {  // one stream at a time: the music
      musicChannel_ = channel;
      Mix_VolumeMusic(mute ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME));
      Mix_PlayMusic(static_cast<Mix_Music*>(clip->native.get()), loop ? -1 : 0);
      return;
    }
    int ch = channel % kMainChannels;
    Mix_Volume(ch, mute ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME));
    Mix_PlayChannel(ch, static_cast<Mix_Chunk*>(clip->native.get()), loop ? -1 : 0);
  }
  void Stop(int channel) override {
    if (!g_open) return;
    if (channel == musicChannel_) {
      Mix_HaltMusic();
      musicChannel_ = -1;
    }
    Mix_HaltChannel(channel % kMainChannels);
  }
  void PlayOneShot(int channel, const ClipRef& clip, float volume, bool mute) override {
    played.push_back(clip ? clip->path : "");
    if (!g_open || g_silent || !clip || !clip->native) return;
    if (clip->streamed) {
      Debug::LogWarning("Audio: " + clip->path + " is too long to play as an effect");
      return;
    }
    int ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip->native.get()), 0);
    if (ch < 0) return;
    owner_[ch] = channel;
    Mix_Volume(ch, mute ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME));
  }
  void SetMute(int channel, bool mute) override { Apply(channel, mute, -1); }
  void SetVolume(int channel, float volume) override { Apply(channel, false, volume); }
  void Pause(bool on) override {
    paused = on;
    if (!g_open) return;
    if (on) {
      Mix_Pause(-1);
      Mix_PauseMusic();
    } else {
      Mix_Resume(-1);
      Mix_ResumeMusic();
    }
  }

 private:
  void Apply(int channel, bool mute, float volume) {
    if (!g_open) return;
    int v = volume < 0 ? (mute ? 0 : MIX_MAX_VOLUME) : static_cast<int>(volume * MIX_MAX_VOLUME);
    if (channel == musicChannel_) Mix_VolumeMusic(v);
    Mix_Volume(channel % kMainChannels, v);
    for (int ch = kMainChannels; ch < kChannels; ++ch)
      if (owner_[ch] == channel && Mix_Playing(ch)) Mix_Volume(ch, v);
  }
  std::array<int, kChannels> owner_;
  int musicChannel_ = -1;
};
}  // namespace

std::unique_ptr<AudioDevice> MakeMixerAudio(bool silent) {
  return std::make_unique<MixerAudio>(silent);
}

namespace detail {
ClipRef DecodeClip(const std::string& file, const std::string& path) {
  if (!OpenMixer(true)) return nullptr;
  std::unique_lock decoding(DecodeMutex());
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) > kStreamFrom && !ec) {
    // Music streams: decoding 40 s of it up front would cost start-up time and 7 MB.
    if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
      double seconds = Mix_MusicDuration(music);
      if (seconds > 0) {
        auto clip = std::make_shared<AudioClip>();
        clip->path = path;
        clip->file = file;
        clip->length = static_cast<float>(seconds);
        clip->streamed = true;
        clip->native = std::shared_ptr<void>(music, [](void* m) {
          if (g_open) Mix_FreeMusic(static_cast<Mix_Music*>(m));
        });
        return clip;
      }
      Mix_FreeMusic(music);
    }
  }
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) {
    Debug::LogError("Assets: cannot decode clip '" + path + "': " + Mix_GetError());
    return nullptr;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  int bytes = SDL_AUDIO_BITSIZE(format) / 8;
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  clip->file = file;
  clip->length = freq > 0 ? static_cast<float>(chunk->alen) / (freq * channels * bytes) : 0;
  clip->native = std::shared_ptr<void>(chunk, [](void* c) {
    if (g_open) Mix_FreeChunk(static_cast<Mix_Chunk*>(c));
  });
  return clip;
}
void EnsureAudioOpen() {
  OpenMixer(true);
}
}  // namespace detail

}  // namespace engine
