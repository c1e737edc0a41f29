// Sound in a web page, on the browser's own audio graph: each clip is decoded once by the
// browser into a buffer, the music loops there by itself and every effect is a one-shot
// source. No script runs per audio block, so a resting page costs the audio nothing but the
// browser's own mixing.
#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/detail.h"
#include "platform/log.h"

// The graph lives in the page (Module.smAudio); clips and channels are named by number.
// clang-format off
EM_JS(void, sm_audio_open, (), {
  if (Module.smAudio) return;
  var Ctx = window.AudioContext || window.webkitAudioContext;
  // Large output buffers: the audio thread wakes less often, and nothing the game plays asks
  // for less delay than a finger's drop can bear.
  var a = Module.smAudio = { clips: {}, channels: {}, paused: false,
                             ctx: Ctx ? new Ctx({latencyHint: "playback"}) : null };
  if (!a.ctx) return;
  var wake = function() { if (Module._sm_wake) Module._sm_wake(); };
  a.ctx.onstatechange = wake;
  // The graph runs only while something can be heard, the game is not paused and the tab
  // shows: a running context costs the browser's audio thread even in silence.
  a.audible = function() {
    if (a.paused || document.hidden) return false;
    for (var ch in a.channels)
      for (var i = 0; i < a.channels[ch].length; i++)
        if (a.channels[ch][i].gain.gain.value > 0) return true;
    return false;
  };
  a.settle = function() {
    clearTimeout(a.settleTimer);
    if (a.audible()) {
      if (a.ctx.state === "suspended") a.ctx.resume().catch(function() {});
    } else if (a.ctx.state === "running") {
      // A moment later: a sound that ends is often followed by the next.
      a.settleTimer = setTimeout(function() { if (!a.audible()) a.ctx.suspend(); },
                                 document.hidden || a.paused ? 0 : 1000);
    }
  };
  document.addEventListener("visibilitychange", a.settle);
  // Browsers start sound only after the first touch, click or key.
  // (Resumed within the gesture, as some browsers ask, then let settle as it will.)
  var resume = function() {
    a.ctx.resume().then(function() {
      ["pointerdown", "touchend", "mousedown", "keydown"].forEach(function(t) {
        document.removeEventListener(t, resume, true);
      });
      a.settle();
    }, function() {});
  };
  ["pointerdown", "touchend", "mousedown", "keydown"].forEach(function(t) {
    document.addEventListener(t, resume, true);
  });
  a.live = function(ch) { return a.channels[ch] || (a.channels[ch] = []); };
  a.start = function(ch, id, loop, volume, main) {
    var clip = a.clips[id];
    if (!clip) return;
    var play = function(buffer) {
      if (main && a.channels[ch] && a.channels[ch].mainToken !== token) return;  // stopped meanwhile
      var gain = a.ctx.createGain();
      gain.gain.value = volume;
      gain.connect(a.ctx.destination);
      var src = a.ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = loop;
      src.connect(gain);
      var voice = { src: src, gain: gain, main: main };
      var list = a.live(ch);
      list.push(voice);
      src.onended = function() {
        var i = list.indexOf(voice);
        if (i >= 0) list.splice(i, 1);
        gain.disconnect();
        a.settle();
        wake();
      };
      src.start();
      a.settle();
    };
    var token = {};
    if (main) a.live(ch).mainToken = token;
    if (clip.buffer) play(clip.buffer);
    else clip.ready.then(function(b) { if (b && a.clips[clip.id] === clip) play(b); });
  };
});

EM_JS(void, sm_audio_decode, (int id, const char* file), {
  var a = Module.smAudio;
  if (!a || !a.ctx) return;
  var bytes = FS.readFile(UTF8ToString(file));
  var clip = a.clips[id] = { id: id, buffer: null };
  // The read is a copy of its own, which the decoder may take over.
  clip.ready = a.ctx.decodeAudioData(bytes.buffer).then(function(buffer) {
    clip.buffer = buffer;
    return buffer;
  }, function(err) {
    console.warn("A sound could not be decoded: " + UTF8ToString(file) + ": " + err);
    return null;
  });
});

EM_JS(void, sm_audio_free, (int id), {
  if (Module.smAudio) delete Module.smAudio.clips[id];
});

EM_JS(void, sm_audio_play, (int channel, int id, int loop, float volume, int main), {
  var a = Module.smAudio;
  if (!a || !a.ctx) return;
  if (main) a.stopMain(channel);
  a.start(channel, id, !!loop, volume, !!main);
});

EM_JS(void, sm_audio_stop, (int channel), {
  var a = Module.smAudio;
  if (a && a.ctx) a.stopMain(channel);
});

EM_JS(void, sm_audio_set_gain, (int channel, float volume), {
  var a = Module.smAudio;
  if (!a || !a.ctx || !a.channels[channel]) return;
  a.channels[channel].forEach(function(v) { v.gain.gain.value = volume; });
  a.settle();
});

EM_JS(void, sm_audio_pause, (int on), {
  var a = Module.smAudio;
  if (!a || !a.ctx) return;
  a.paused = !!on;
  a.settle();
});

EM_JS(void, sm_audio_helpers, (), {
  var a = Module.smAudio;
  if (!a || a.stopMain) return;
  a.stopMain = function(ch) {
    var list = a.channels[ch];
    if (!list) return;
    list.mainToken = null;
    list.slice().forEach(function(v) {
      if (!v.main) return;
      v.src.onended = null;
      try { v.src.stop(); } catch (e) {}
      v.gain.disconnect();
      list.splice(list.indexOf(v), 1);
    });
    a.settle();
  };
});
// clang-format on

namespace engine {

namespace {
void Open() {
  static bool open = false;
  if (open) return;
  open = true;
  sm_audio_open();
  sm_audio_helpers();
}

int ClipId(const ClipRef& clip) {
  return clip && clip->native ? *static_cast<const int*>(clip->native.get()) : 0;
}

class WebAudio : public AudioDevice {
 public:
  WebAudio() { Open(); }

  void Play(int channel, const ClipRef& clip, bool loop, float volume, bool mute) override {
    played.push_back(clip ? clip->path : "");
    if (int id = ClipId(clip)) sm_audio_play(channel, id, loop, mute ? 0 : volume, 1);
  }
  void Stop(int channel) override { sm_audio_stop(channel); }
  void PlayOneShot(int channel, const ClipRef& clip, float volume, bool mute) override {
    played.push_back(clip ? clip->path : "");
    if (int id = ClipId(clip)) sm_audio_play(channel, id, 0, mute ? 0 : volume, 0);
  }
  void SetMute(int channel, bool mute) override {
    if (mute) sm_audio_set_gain(channel, 0);
  }
  void SetVolume(int channel, float volume) override { sm_audio_set_gain(channel, volume); }
  void Pause(bool on) override {
    paused = on;
    sm_audio_pause(on);
  }
};
}  // namespace

std::unique_ptr<AudioDevice> MakeMixerAudio(bool) {
  return std::make_unique<WebAudio>();
}

namespace detail {
ClipRef DecodeClip(const std::string& file, const std::string& path) {
  Open();
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto seconds = ClipSeconds(bytes);
  if (!in.good() && !in.eof()) seconds.reset();
  if (!seconds) {
    Debug::LogError("Assets: cannot read the sound '" + path + "'");
    return nullptr;
  }
  static int next = 0;
  int id = ++next;
  sm_audio_decode(id, file.c_str());
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  clip->file = file;
  clip->length = static_cast<float>(*seconds);
  clip->native = std::shared_ptr<void>(new int(id), [](void* p) {
    sm_audio_free(*static_cast<int*>(p));
    delete static_cast<int*>(p);
  });
  return clip;
}
void EnsureAudioOpen() {
  Open();
}
}  // namespace detail

}  // namespace engine
