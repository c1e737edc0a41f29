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
