// The page around the game: the frame loop on the browser's animation frame, links in new
// tabs, files as downloads, the data dir on IndexedDB, and the scene dump for the page's
// scripts (tests read it to see what the child sees).
#include "platform/web/browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/browser.h"
#include "platform/core/system.h"
#include "platform/engine.h"
#include "platform/scene.h"

namespace engine {

namespace {
std::function<double()> g_frame;
bool g_framePending = false;  // an animation frame is asked for
long g_timer = 0;             // the timeout that ends a rest, 0 = none

void AskFrame();

EM_BOOL OnAnimationFrame(double, void*) {
  g_framePending = false;
  if (!g_frame) return EM_FALSE;
  double start = emscripten_get_now();
  double rest = g_frame();
  // For the page's own scripts (the benchmark times first frames, frame intervals and the
  // game's own share of them).
  if (Engine::exists())
    EM_ASM(
        {
          if (window.smFrame) window.smFrame($0, $1, $2, $3);
        },
        static_cast<double>(Engine::current().framesDrawn()), SceneManager::activeSceneIndex(),
        rest, emscripten_get_now() - start);
  if (rest < 0) {
    g_frame = nullptr;
  } else if (rest == 0) {
    AskFrame();
  } else if (std::isfinite(rest)) {
    // A timeout, then the animation frame after it: the routine due runs in the first frame
    // after its time. (Timeouts of hidden tabs are slowed, and their animation frames wait.)
    g_timer = emscripten_set_timeout([](void*) { g_timer = 0, AskFrame(); }, rest * 1000, nullptr);
  }
  // Infinity: nothing is due; input, a job or the tab showing again wakes the loop.
  return EM_FALSE;
}

void AskFrame() {
  if (g_timer) emscripten_clear_timeout(g_timer), g_timer = 0;
  if (g_framePending || !g_frame) return;
  // A hidden tab does nothing; showing it again wakes the loop (platform/web/pre.js).
  if (EM_ASM_INT({ return document.hidden ? 1 : 0; })) return;
  g_framePending = true;
  emscripten_request_animation_frame(OnAnimationFrame, nullptr);
}
}  // namespace

bool Browser::present() {
  return true;
}

void Browser::RunFrames(std::function<double()> frame) {
  g_frame = std::move(frame);
  // SDL hears the page's input through its own listeners and queues it; these only end a
  // rest, so the next animation frame takes what SDL queued.
  EM_ASM({ Module.smWakeOnInput(); });
  AskFrame();
  emscripten_exit_with_live_runtime();
}

void Browser::Later(std::function<void()> step) {
  emscripten_set_timeout(
      [](void* held) {
        // (A step that starts the frame loop does not return here, and keeps what it holds.)
        std::unique_ptr<std::function<void()>> step(static_cast<std::function<void()>*>(held));
        (*step)();
      },
      0, new std::function<void()>(std::move(step)));
}

void Browser::Wake() {
  AskFrame();
}

bool OpenWithSystem(const std::string& url) {
  // noopener: the page opened gets no handle back on the game's (and window.open then answers
  // null even when the tab opened, so there is nothing to check). A blocked pop-up is the
  // browser's to tell.
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
  return true;
}

std::string ProgramOutput(const std::vector<std::string>&) {
  return {};  // a page starts no programs
}

bool SystemAsksReducedMotion() {
  return EM_ASM_INT({
           return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches
                      ? 1
                      : 0;
         }) != 0;
}

void OfferToUser(const std::string& path, const std::string& mimeType) {
  // A page has no pictures folder of the user's: the new file goes to the browser's downloads.
  EM_ASM(
      {
        var path = UTF8ToString($0);
        var bytes = FS.readFile(path);
        var url = URL.createObjectURL(new Blob([bytes], {
          type:
            UTF8ToString($1)
        }));
        var a = document.createElement("a");
        a.href = url;
        a.download = path.substring(path.lastIndexOf("/") + 1);
        document.body.appendChild(a);
        a.click();
        a.remove();
        setTimeout(
            function() { URL.revokeObjectURL(url); }, 10000);
      },
      path.c_str(), mimeType.c_str());
}

// A page sees no interfaces; the browser knows whether it is online.
NetworkReachability SystemReachability() {
  return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0
             ? NetworkReachability::ReachableViaLocalAreaNetwork
             : NetworkReachability::NotReachable;
}

namespace web {

void PersistDataDir() {
  // Writes that come while a copy runs are taken by one more copy after it.
  EM_ASM({
    if (Module.smSyncing) {
      Module.smSyncAgain = true;
      return;
    }
    Module.smSyncing = true;
    var done = function(err) {
      if (err) console.warn("Saving the preferences to IndexedDB failed: " + err);
      Module.smSyncing = false;
      if (Module.smSyncAgain) {
        Module.smSyncAgain = false;
        Module.smPersist();
      }
    };
    Module.smPersist = function() {
      Module.smSyncing = true;
      FS.syncfs(false, done);
    };
    FS.syncfs(false, done);
  });
}

}  // namespace web
}  // namespace engine

extern "C" {
// Ends a rest of the frame loop (the page's input listeners, audio and download callbacks).
EMSCRIPTEN_KEEPALIVE void sm_wake() {
  engine::Browser::Wake();
}
// The live scene as JSON (the same dump as F9 writes), for the page's scripts; "" before the
// engine is up.
EMSCRIPTEN_KEEPALIVE const char* sm_scene_dump() {
  static std::string dump;
  dump = engine::Engine::exists() ? engine::Engine::current().DumpScene() : "";
  return dump.c_str();
}
// 1 when every change to the data dir has reached IndexedDB.
EMSCRIPTEN_KEEPALIVE int sm_persisted() {
  return EM_ASM_INT({ return Module.smSyncing ? 0 : 1; });
}
}
