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

// Browsers start sound only after the user's first touch, click or key. SDL's audio asks for
// this helper by name when it opens its AudioContext; the context resumes on each such event
// while it is still suspended.
var autoResumeAudioContext = function(ctx) {
  ["pointerdown", "touchstart", "keydown"].forEach(function(type) {
    document.addEventListener(type, function() {
      if (ctx.state === "suspended") ctx.resume();
    }, {capture: true});
  });
};
