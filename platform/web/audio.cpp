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

// The graph lives in the page (Module.smAudio); clips and channels are named by number. The
// context exists only while something can be heard, the game is not paused and the tab
// shows: a browser keeps its audio output running for a context even while it is suspended.
// Closed, it keeps what each channel plays (a.mains) and starts the music again on reopening.
// clang-format off
EM_JS(void, sm_audio_open, (), {
  if (Module.smAudio) return;
  var Ctx = window.AudioContext || window.webkitAudioContext;
  var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
  var a = Module.smAudio = { clips: {}, channels: {}, mains: {}, paused: false, ctx: null };
  if (!Ctx || !Offline) return;
  // Clips decode on a context of their own, which never closes.
  a.decoder = new Offline(1, 1, 44100);
  var wake = function() { if (Module._sm_wake) Module._sm_wake(); };
  a.open = function() {
    // Large output buffers: the audio thread wakes less often, and nothing the game plays
    // asks for less delay than a finger's drop can bear.
    a.ctx = new Ctx({latencyHint: "playback"});
    a.ctx.onstatechange = wake;
    a.channels = {};
    for (var ch in a.mains) {
      var m = a.mains[ch];
      if (m.loop) a.start(+ch, m.id, true, m.volume, true);
    }
  };
  a.audible = function() {
    if (a.paused || document.hidden) return false;
    for (var ch in a.mains) if (a.mains[ch].loop && a.mains[ch].volume > 0) return true;
    for (var c in a.channels)
      for (var i = 0; i < a.channels[c].length; i++)
        if (a.channels[c][i].gain.gain.value > 0) return true;
    return false;
  };
  a.settle = function() {
    clearTimeout(a.settleTimer);
    if (a.audible()) {
      if (!a.ctx) a.open();
      else if (a.ctx.state === "suspended") a.ctx.resume().catch(function() {});
    } else if (a.ctx) {
      // A moment later: a sound that ends is often followed by the next.
      a.settleTimer = setTimeout(function() {
        if (a.audible() || !a.ctx) return;
        var old = a.ctx;
        a.ctx = null;
        a.channels = {};
        old.close().catch(function() {});
        wake();
      }, document.hidden || a.paused ? 0 : 1000);
    }
  };
  document.addEventListener("visibilitychange", function() { a.settle(); });
  // Browsers start sound only after the first touch, click or key: resumed within it, as
  // some ask.
  var resume = function() {
    if (!a.ctx) return a.settle();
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
    if (!clip || !a.ctx) return;
    var ctx = a.ctx;
    var play = function(buffer) {
      if (a.ctx !== ctx) return;  // closed meanwhile
      if (main && a.channels[ch] && a.channels[ch].mainToken !== token) return;  // stopped meanwhile
      var gain = ctx.createGain();
      gain.gain.value = volume;
      gain.connect(ctx.destination);
      var src = ctx.createBufferSource();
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
        if (main && !loop && a.mains[ch] && a.mains[ch].id === id) delete a.mains[ch];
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
  a.stopMain = function(ch) {
    delete a.mains[ch];
    var list = a.channels[ch];
    if (!list) return a.settle();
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

EM_JS(void, sm_audio_decode, (int id, const char* file), {
  var a = Module.smAudio;
  if (!a || !a.decoder) return;
  var bytes = FS.readFile(UTF8ToString(file));
  var clip = a.clips[id] = { id: id, buffer: null };
  // The read is a copy of its own, which the decoder may take over.
  clip.ready = a.decoder.decodeAudioData(bytes.buffer).then(function(buffer) {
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
  if (!a || !a.decoder) return;
  if (main) {
    a.stopMain(channel);
    a.mains[channel] = { id: id, loop: !!loop, volume: volume };
    if (!a.ctx) return a.settle();  // opening starts it
  } else if (!a.ctx) {
    if (!(volume > 0) || a.paused || document.hidden) return;
    a.open();
  }
  a.start(channel, id, !!loop, volume, !!main);
});

EM_JS(void, sm_audio_stop, (int channel), {
  var a = Module.smAudio;
  if (a && a.decoder) a.stopMain(channel);
});

EM_JS(void, sm_audio_set_gain, (int channel, float volume), {
  var a = Module.smAudio;
  if (!a || !a.decoder) return;
  if (a.mains[channel]) a.mains[channel].volume = volume;
  (a.channels[channel] || []).forEach(function(v) { v.gain.gain.value = volume; });
  a.settle();
});

EM_JS(void, sm_audio_pause, (int on), {
  var a = Module.smAudio;
  if (!a || !a.decoder) return;
  a.paused = !!on;
  a.settle();
});
// clang-format on

namespace engine {

namespace {
void Open() {
  static bool open = false;
  if (open) return;
  open = true;
  sm_audio_open();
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
