// Before the game starts: the data dir (preferences, log) comes back from IndexedDB, so the
// switches a child left are there again after a reload.
Module.preRun = Module.preRun || [];
Module.preRun.push(function() {
  var dir = "/home/web_user/.local/share/shadow-match";
  FS.mkdirTree(dir);
  FS.mount(IDBFS, {}, dir);
  addRunDependency("data-dir");
  FS.syncfs(true, function(err) {
    if (err) console.warn("The saved preferences could not be read: " + err);
    removeRunDependency("data-dir");
  });
});

// The frame loop rests while nothing moves (platform/web/browser.cpp). SDL hears the page's
// input through listeners of its own and queues it; these only end the rest, so the next
// animation frame takes what SDL queued.
Module.smWakeOnInput = function() {
  var wake = function() { Module._sm_wake(); };
  var canvas = Module.canvas || document;
  ["pointerdown", "pointermove", "pointerup", "pointercancel", "touchstart", "touchmove",
   "touchend", "touchcancel", "mousedown", "mousemove", "mouseup", "wheel"].forEach(function(type) {
    canvas.addEventListener(type, wake, {passive: true});
  });
  ["keydown", "keyup", "resize", "focus", "blur", "orientationchange"].forEach(function(type) {
    window.addEventListener(type, wake, {passive: true});
  });
  document.addEventListener("visibilitychange", wake);
};
