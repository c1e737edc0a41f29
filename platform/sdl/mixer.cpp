// Audio on SDL2_mixer. Without a sound device (headless runs, CI machines) the mixer runs on
// SDL's silent "dummy" driver, so clips decode, lengths are known and timing stays the same.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/log.h"
#include "platform/trace.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
constexpr int kMainChannels = 8;  // one per channel id (mod 8): music and loops
constexpr std::uintmax_t kStreamFrom =
    std::uintmax_t{256} * 1024;  // bytes of file from which a clip streams

// The channels of the first frame header from `at` on that has other channels than `said`
// (0 for a reserved channel code), or -1 when every frame header has `said`. A frame header: the
// sync 0xFFF8/9, block size and rate codes, the channel code, a coded frame number, the extra
// size and rate bytes the codes ask for, and its CRC-8.
int FlacFrameChannelsOtherThan(std::FILE* f, std::uint64_t at, std::uint64_t size, int said) {
  constexpr size_t kChunk = 1 << 20, kLongestHeader = 16;
  std::vector<unsigned char> b(kChunk + kLongestHeader);
  auto crc8 = [](const unsigned char* p, size_t n) {
    unsigned c = 0;
    for (size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c & 0x80) ? ((c << 1) ^ 0x07) & 0xFF : (c << 1) & 0xFF;
    }
    return c;
  };
  for (; at + 6 <= size; at += kChunk) {
    const size_t n = static_cast<size_t>(std::min<std::uint64_t>(b.size(), size - at));
    if (std::fseek(f, static_cast<long>(at), SEEK_SET) != 0 || std::fread(b.data(), 1, n, f) != n)
      return -1;
    for (size_t p = 0; p < std::min(kChunk, n) && p + 6 <= n; ++p) {
      if (b[p] != 0xFF || (b[p + 1] & 0xFE) != 0xF8) continue;
      const int sizeCode = b[p + 2] >> 4, rateCode = b[p + 2] & 0x0F;
      const unsigned lead = b[p + 4];
      // The frame number's length, from its first byte as in UTF-8 (up to seven bytes).
      const int numberBytes = lead < 0x80    ? 1
                              : lead < 0xC0  ? 0
                              : lead < 0xE0  ? 2
                              : lead < 0xF0  ? 3
                              : lead < 0xF8  ? 4
                              : lead < 0xFC  ? 5
                              : lead < 0xFE  ? 6
                              : lead == 0xFE ? 7
                                             : 0;
      if (numberBytes == 0) continue;
      const size_t length = 4 + numberBytes +
                            (sizeCode == 6   ? 1
                             : sizeCode == 7 ? 2
                                             : 0) +
                            (rateCode == 12                     ? 1
                             : rateCode == 13 || rateCode == 14 ? 2
                                                                : 0);
      if (p + length >= n || crc8(&b[p], length) != b[p + length]) continue;
      const int code = b[p + 3] >> 4;
      const int channels = code < 8 ? code + 1 : code <= 10 ? 2 : 0;
      if (channels != said) return channels;
    }
  }
  return -1;
}

// What is wrong with a clip's file that its decoders would not survive ("" when nothing is
// found): a WAV chunk claiming more bytes than the file holds (SDL allocates a chunk at the size
// it claims, so a damaged 200-byte file could cost gigabytes), and a FLAC comment block whose
// comments claim more than it holds, or one that is empty (SDL_mixer then reads a comment that
// libFLAC left as no text and crashes). And every other FLAC header libFLAC would stop reading
// at once it has read the stream's format (no block marked last, a second stream info, an
// application block too short for its id, more than 100000 comments): SDL_mixer has made its
// sample converter by then and does not free it when the header fails, some 14 KB lost a clip.
// And a file of fewer than 12 bytes, whose source SDL_mixer keeps.
std::string ClipProblem(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return "";
  auto le32 = [](const unsigned char* b) {
    return static_cast<std::uint64_t>(b[0]) | static_cast<std::uint64_t>(b[1]) << 8 |
           static_cast<std::uint64_t>(b[2]) << 16 | static_cast<std::uint64_t>(b[3]) << 24;
  };
  auto readAt = [&](std::uint64_t at, unsigned char* out, size_t n) {
    return std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
  };
  std::string wrong;
  unsigned char head[12];
  const bool head12 = std::fread(head, 1, 12, f) == 12;
  const bool read = head12 && std::fseek(f, 0, SEEK_END) == 0;
  const std::uint64_t size = read ? static_cast<std::uint64_t>(std::max(0L, std::ftell(f))) : 0;
  // Shorter than the 12 bytes SDL_mixer reads to tell the kinds apart: it then keeps the source
  // it was handed (no sound is that short; a WAV's header alone is 44 bytes).
  if (!head12 && std::feof(f)) wrong = "it is shorter than 12 bytes, too short for a sound";
  const bool wav =
      read && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
  const bool flac = read && std::memcmp(head, "fLaC", 4) == 0;
  // SDL_mixer would guess at anything else (MP3, MIDI, and any bytes at all as a tracker module:
  // 1.6 KB of zeros became 13 minutes of sound, 140 MB).
  if (read && !wav && !flac && std::memcmp(head, "OggS", 4) != 0)
    wrong = "it is not a WAV, Ogg or FLAC file";
  if (wav) {
    for (std::uint64_t at = 12; at + 8 <= size && wrong.empty();) {
      unsigned char chunk[8];
      if (!readAt(at, chunk, 8)) break;
      const std::uint64_t length = le32(chunk + 4);
      if (length > size - at - 8)
        wrong = "a chunk claims " + std::to_string(length) + " bytes, more than the file's " +
                std::to_string(size);
      at += 8 + length + (length & 1);
    }
  } else if (flac) {
    bool ended = false;  // a block marked last was read
    int streamInfos = 0;
    std::uint64_t flacFramesAt = 0;  // where the frames start, after the last block
    for (std::uint64_t at = 4; at + 4 <= size && wrong.empty();) {
      unsigned char block[4];
      if (!readAt(at, block, 4)) break;
      const bool last = block[0] & 0x80;
      const int type = block[0] & 0x7F;
      const std::uint64_t length =
          std::uint64_t{block[1]} << 16 | std::uint64_t{block[2]} << 8 | block[3];
      if (length > size - at - 4) {
        wrong = "a metadata block claims " + std::to_string(length) +
                " bytes, more than the file holds";
        break;
      }
      if (type == 0 && ++streamInfos > 1) wrong = "it has more than one stream info block";
      if (type == 2 && length < 4) wrong = "an application block is too short for its id";
      if (type == 4) {  // the comments: a vendor text, then a count of texts, each with its length
        std::vector<unsigned char> b(static_cast<size_t>(length));
        if (!readAt(at + 4, b.data(), b.size())) break;
        std::uint64_t pos = 0;
        auto text = [&] {
          if (b.size() - pos < 4) return false;
          const std::uint64_t n = le32(b.data() + pos);
          pos += 4;
          if (n > b.size() - pos) return false;
          pos += n;
          return true;
        };
        bool whole = text() && b.size() - pos >= 4;
        if (whole) {
          const std::uint64_t count = le32(b.data() + pos);
          pos += 4;
          if (count > 100000) {
            wrong = "it claims " + std::to_string(count) + " comments, more than 100000";
            break;
          }
          // An empty comment too: libFLAC hands it on as no text at all.
          for (std::uint64_t k = 0; whole && k < count; ++k) {
            const bool empty = b.size() - pos >= 4 && le32(b.data() + pos) == 0;
            whole = !empty && text();
          }
        }
        if (!whole) wrong = "its comments claim more bytes than their block holds, or none";
      }
      at += 4 + length;
      if (last) {
        ended = true;
        flacFramesAt = at;
        break;
      }
    }
    if (wrong.empty() && !ended) wrong = "its header stops before a block marked last";
    // Every frame must have as many channels as the stream info says: SDL_mixer sizes its
    // buffers by the one and reads them by the other (a stream info of five channels over mono
    // frames ended the game). libFLAC takes as a frame whatever reads as a frame header with a
    // right check sum, where it looks for one after a damaged frame too, so every such header is
    // checked; the game ships no FLAC, and one from an encoder never has two channel counts.
    unsigned char info[18];
    if (wrong.empty() && readAt(8, info, 18)) {
      const int said = ((info[12] >> 1) & 0x07) + 1;
      const int inFrame = FlacFrameChannelsOtherThan(f, flacFramesAt, size, said);
      if (inFrame >= 0)
        wrong = "a frame has " + std::to_string(inFrame) + " channels, its stream info " +
                std::to_string(said);
    }
  }
  std::fclose(f);
  return wrong;
}
// 2048 frames (46 ms) a buffer: the mixer wakes half as often as with 1024, which was most of
// what a resting menu costs, and a drop's sound still comes with the finger.
constexpr int kBufferFrames = 2048;
// Nothing played for this long (music off, the last effect over): the device closes, and its
// thread stops waking the game. An effect opens it again.
constexpr Uint64 kRestAfterMs = 1500;

// SDL2_mixer is opened when the first clip wants it, after the window's first frame: linked
// at start it would load fourteen more libraries first (MIDI, tracker and Opus decoders, JACK,
// gobject) that this game never uses, some 4 ms of the 40 an empty window takes to show.
struct MixerLibrary {
#define SM_MIXER_CALLS(X)                                                                       \
  X(Init)                                                                                       \
  X(OpenAudio)                                                                                  \
  X(OpenAudioDevice)                                                                            \
  X(AllocateChannels)                                                                           \
  X(ReserveChannels)                                                                            \
  X(SetPostMix)                                                                                 \
  X(QuerySpec)                                                                                  \
  X(CloseAudio)                                                                                 \
  X(VolumeMusic)                                                                                \
  X(PlayMusic)                                                                                  \
  X(Volume)                                                                                     \
  X(HaltMusic)                                                                                  \
  X(HaltChannel)                                                                                \
  X(Pause)                                                                                      \
  X(PauseMusic) X(Resume) X(ResumeMusic) X(Playing) X(PlayingMusic) X(LoadMUS) X(MusicDuration) \
      X(FreeMusic) X(FreeChunk) X(PlayChannelTimed) X(LoadWAV_RW)
// The names are pasted into declarations, where parentheses cannot go.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define SM_MIXER_POINTER(name) decltype(&Mix_##name) name = nullptr;
  SM_MIXER_CALLS(SM_MIXER_POINTER)
#undef SM_MIXER_POINTER
  bool loaded = false;

  /// Looks every call up once; false (with SDL's error set) when the library is not there.
  bool Load() {
    if (loaded) return true;
#ifdef __EMSCRIPTEN__  // linked into the page
#define SM_MIXER_LINKED(name) name = &Mix_##name;
    SM_MIXER_CALLS(SM_MIXER_LINKED)
#undef SM_MIXER_LINKED
#else
    void* lib = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    if (!lib) return false;
    bool all = true;
    // NOLINTBEGIN(bugprone-macro-parentheses): a name pasted into an assignment
#define SM_MIXER_FIND(name)                                                     \
  name = reinterpret_cast<decltype(name)>(SDL_LoadFunction(lib, "Mix_" #name)); \
  all = all && name;
    SM_MIXER_CALLS(SM_MIXER_FIND)
#undef SM_MIXER_FIND
    // NOLINTEND(bugprone-macro-parentheses)
    if (!all) return false;
#endif
    loaded = true;
    return true;
  }
#undef SM_MIXER_CALLS
};
MixerLibrary Mix;  // loaded under g_mixerMutex

// Lock order: this, then the decode mutex.
std::mutex g_mixerMutex;
bool g_open = false;               // opened once: its format is known, clips are decoded for it
bool g_awake = false;              // its device is open now, its thread waking every buffer
std::atomic<bool> g_silent{true};  // on SDL's silent driver (or not open yet)
bool g_wantSound = false;          // a window asked for a real device
int g_freq = 0, g_channels = 0;
Uint16 g_format = 0;
Uint64 g_quietSince = 0;  // when the device was last seen with nothing to play
// The first buffer mixed after a wake-up, for the trace.
std::atomic<bool> g_markWake{false};

void AfterMix(void*, Uint8*, int) {
  if (g_markWake.exchange(false)) Trace::Mark("sound-resumed");
}

void Allocate() {
  Mix.AllocateChannels(kChannels);
  Mix.ReserveChannels(kMainChannels);
  Mix.SetPostMix(Trace::enabled() ? AfterMix : nullptr, nullptr);
}

// Opens the device, the first time as `g_wantSound` says, again after a rest with the very
// format the clips were decoded for. Called with g_mixerMutex held.
bool WakeLocked() {
  if (g_awake) return true;
  std::unique_lock decoding(detail::DecodeMutex());
  if (g_open) {
    if (Mix.OpenAudioDevice(g_freq, g_format, g_channels, kBufferFrames, nullptr, 0) != 0) {
      Debug::LogWarning(std::string("Audio: the device did not open again: ") + SDL_GetError());
      return false;
    }
    g_awake = true;
    Allocate();
    return true;
  }
  if (!Mix.Load()) {
    Debug::LogError(std::string("Audio: SDL2_mixer cannot be loaded: ") + SDL_GetError());
    return false;
  }
  auto tryOpen = [](const char* driver) {
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (driver)
      SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
    else
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix.Init(MIX_INIT_OGG);  // before opening, so the OGG decoder is there for every clip
    if (Mix.OpenAudio(44100, AUDIO_S16SYS, 2, kBufferFrames) != 0) return false;
    return true;
  };
  if (g_wantSound && tryOpen(nullptr)) {
    g_silent = false;
  } else {
    if (g_wantSound)
      Debug::LogWarning(std::string("No sound device (") + SDL_GetError() +
                        "); playing on silently");
    if (!tryOpen("dummy")) {
      Debug::LogError(std::string("Audio: even the silent device failed: ") + SDL_GetError());
      return false;
    }
    g_silent = true;
  }
  Mix.QuerySpec(&g_freq, &g_format, &g_channels);
  Allocate();
  g_open = g_awake = true;
  return true;
}

bool OpenMixer() {
  std::lock_guard lock(g_mixerMutex);
  return WakeLocked();
}

class MixerAudio : public AudioDevice {
 public:
  explicit MixerAudio(bool silent) {
    {
      std::lock_guard lock(g_mixerMutex);
      // The device itself opens when first wanted: a clip to decode or to play.
      if (!g_open && !silent) g_wantSound = true;
    }
    owner_.fill(-1);
  }

  void Play(int channel, const ClipRef& clip, bool loop, float volume, bool mute) override {
    played.push_back(clip ? clip->path : "");
    // Nobody hears the silent device: decoding and mixing for it would only cost CPU.
    if (g_silent || !clip || !clip->native) return;
    std::lock_guard lock(g_mixerMutex);
    if (!Wake()) return;
    if (clip->streamed) {  // one stream at a time: the music
      musicChannel_ = channel;
      Mix.VolumeMusic(mute ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME));
      Mix.PlayMusic(static_cast<Mix_Music*>(clip->native.get()), loop ? -1 : 0);
      Started();
      return;
    }
    int ch = channel % kMainChannels;
    Mix.Volume(ch, mute ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME));
    Mix.PlayChannelTimed(ch, static_cast<Mix_Chunk*>(clip->native.get()), loop ? -1 : 0, -1);
    Started();
  }
  void Stop(int channel) override {
    std::lock_guard lock(g_mixerMutex);
    if (!g_awake) return;
    if (channel == musicChannel_) {
      Mix.HaltMusic();
      musicChannel_ = -1;
    }
    Mix.HaltChannel(channel % kMainChannels);
  }
  void PlayOneShot(int channel, const ClipRef& clip, float volume, bool mute) override {
    played.push_back(clip ? clip->path : "");
    // A muted effect is over before it could be heard: no reason to wake the device for it.
    if (g_silent || !clip || !clip->native || mute) return;
    if (clip->streamed) {
      Debug::LogWarning("Audio: " + clip->path + " is too long to play as an effect");
      return;
    }
    std::lock_guard lock(g_mixerMutex);
    if (!Wake()) return;
    int ch = Mix.PlayChannelTimed(-1, static_cast<Mix_Chunk*>(clip->native.get()), 0, -1);
    if (ch < 0) return;
    owner_[ch] = channel;
    Mix.Volume(ch, mute ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME));
    Started();
  }
  void SetMute(int channel, bool mute) override { Apply(channel, mute, -1); }
  void SetVolume(int channel, float volume) override { Apply(channel, false, volume); }
  void Pause(bool on) override {
    paused = on;
    std::lock_guard lock(g_mixerMutex);
    if (!g_awake) return;
    if (on) {
      Mix.Pause(-1);
      Mix.PauseMusic();
    } else {
      Mix.Resume(-1);
      Mix.ResumeMusic();
    }
  }

  /// Closes the device once nothing has played for a while (music off, no effect left).
  void Rest() override {
    std::lock_guard lock(g_mixerMutex);
    if (!g_awake || paused) return;
    const Uint64 now = SDL_GetTicks64();
    if (Mix.Playing(-1) > 0 || Mix.PlayingMusic()) {
      g_quietSince = 0;
      return;
    }
    if (!g_quietSince) g_quietSince = now;
    if (now - g_quietSince < kRestAfterMs) return;
    std::unique_lock decoding(detail::DecodeMutex());
    Mix.CloseAudio();  // the clips stay, decoded for the format the device opens with again
    g_awake = false;
    g_quietSince = 0;
    musicChannel_ = -1;
    owner_.fill(-1);
  }

 private:
  bool Wake() {
    const bool wasAsleep = !g_awake;
    if (!WakeLocked()) return false;
    g_quietSince = 0;
    if (wasAsleep && Trace::enabled()) {
      Trace::Mark("sound-wake");
      justWoke_ = true;
    }
    return true;
  }
  // For the trace: the next buffer mixed is the first with the clip just started in it.
  void Started() {
    if (justWoke_) g_markWake = true;
    justWoke_ = false;
  }
  void Apply(int channel, bool mute, float volume) {
    std::lock_guard lock(g_mixerMutex);
    if (!g_awake) return;
    int v = volume < 0 ? (mute ? 0 : MIX_MAX_VOLUME) : static_cast<int>(volume * MIX_MAX_VOLUME);
    if (channel == musicChannel_) Mix.VolumeMusic(v);
    Mix.Volume(channel % kMainChannels, v);
    for (int ch = kMainChannels; ch < kChannels; ++ch)
      if (owner_[ch] == channel && Mix.Playing(ch)) Mix.Volume(ch, v);
  }
  std::array<int, kChannels> owner_;
  int musicChannel_ = -1;
  bool justWoke_ = false;
};
}  // namespace

std::unique_ptr<AudioDevice> MakeMixerAudio(bool silent) {
  return std::make_unique<MixerAudio>(silent);
}

void ResetMixerAudio() {
  std::lock_guard lock(g_mixerMutex);
  std::unique_lock decoding(detail::DecodeMutex());
  if (g_awake) Mix.CloseAudio();
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = g_awake = g_wantSound = false;
  g_silent = true;
  g_quietSince = 0;
}

namespace detail {
ClipRef DecodeClip(const std::string& file, const std::string& path) {
  // Clips are decoded for the device's format: a resting device opens for it.
  std::lock_guard lock(g_mixerMutex);
  if (!WakeLocked()) return nullptr;
  if (std::string wrong = ClipProblem(file); !wrong.empty()) {
    Debug::LogError("Assets: cannot decode clip '" + path + "': " + wrong);
    return nullptr;
  }
  std::unique_lock decoding(DecodeMutex());
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) > kStreamFrom && !ec) {
    // Music streams: decoding 40 s of it up front would cost start-up time and 7 MB.
    if (Mix_Music* music = Mix.LoadMUS(file.c_str())) {
      double seconds = Mix.MusicDuration(music);
      if (seconds > 0) {
        auto clip = std::make_shared<AudioClip>();
        clip->path = path;
        clip->file = file;
        clip->length = static_cast<float>(seconds);
        clip->streamed = true;
        clip->native = std::shared_ptr<void>(music, [](void* m) {
          if (g_open) Mix.FreeMusic(static_cast<Mix_Music*>(m));
        });
        return clip;
      }
      Mix.FreeMusic(music);
    }
  }
  // The clip is read here and handed over from memory: on some damaged files SDL_mixer leaves
  // its source open, which from a file costs a descriptor every time.
  std::vector<char> data;
  if (std::ifstream in{file, std::ios::binary}) data.assign(std::istreambuf_iterator<char>(in), {});
  const bool readable = !data.empty() && data.size() <= static_cast<std::size_t>(INT32_MAX);
  if (!readable) SDL_SetError("the file is empty or cannot be read");
  Mix_Chunk* chunk =
      readable ? Mix.LoadWAV_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1)
               : nullptr;
  if (!chunk) {
    Debug::LogError("Assets: cannot decode clip '" + path + "': " + SDL_GetError());
    return nullptr;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix.QuerySpec(&freq, &format, &channels);
  int bytes = SDL_AUDIO_BITSIZE(format) / 8;
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  clip->file = file;
  clip->length = freq > 0 ? static_cast<float>(chunk->alen) / (freq * channels * bytes) : 0;
  clip->native = std::shared_ptr<void>(chunk, [](void* c) {
    if (g_open) Mix.FreeChunk(static_cast<Mix_Chunk*>(c));
  });
  return clip;
}
void EnsureAudioOpen() {
  OpenMixer();
}
}  // namespace detail

}  // namespace engine
