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

// The picture packs: each a file of its own, listed with its files in packs/index.json
// (tools/web/pack-files.py), both fetched by the names the build gave them through
// Module.locateFile (a site may rename them). The menu comes up without them; they are
// fetched one after another behind it (first what every board shows beside its pack, then the
// music, which no browser plays before the first touch, then what the game shows only later:
// the balloons a board ends with), and a
// pressed card's pack at once. A pack's files land under /assets/Textures, /assets/Sounds and
// /assets/Music only, whatever the list says.
Module.smPacks = (function() {
  var locate = function(name) { return Module.locateFile ? Module.locateFile(name, "") : name; };
  var indexUrl = locate("packs/index.json");
  var packs = null;      // name -> {url, files, first, state: 0 here, 1 coming, 2 failed, 3 refused}
  var indexFailed = false, indexLoading = null, queued = false, running = 0;
  // (Only once the game runs: the list may come before the code.)
  var wake = function() { if (Module.calledRun && Module._sm_pack_arrived) Module._sm_pack_arrived(); };
  var safe = function(p) {
    return typeof p === "string" &&
      /^\/assets\/(Textures|Sounds|Music)\//.test(p) &&
      !/(^|\/)\.\.?(\/|$)/.test(p.substring(1));
  };
  function loadIndex() {
    if (packs || indexLoading) return indexLoading;
    indexFailed = false;
    indexLoading = fetch(indexUrl).then(function(r) {
      if (!r.ok) throw new Error(indexUrl + ": " + r.status);
      return r.json();
    }).then(function(j) {
      var list = {};
      (j.packs || []).forEach(function(p) {
        if (typeof p.name !== "string" || typeof p.url !== "string" || !Array.isArray(p.files)) return;
        list[p.name] = { url: p.url, bytes: p.bytes, files: p.files, first: !!p.first, board: !!p.board, state: 1 };
      });
      packs = list;
      indexLoading = null;
      wake();
    }, function(err) {
      console.warn("The list of picture packs could not be fetched: " + err);
      indexFailed = true;
      indexLoading = null;
      wake();
    });
    return indexLoading;
  }
  // A pack as the build wrote it: its length as the list says and its content as the hash in its
  // name says, or it is fetched once more past the browser's cache (a short copy from a
  // half-finished upload or a proxy must not be used, nor kept).
  function whole(url, bytes, again, abort) {
    var init = { cache: again ? "reload" : "default" };
    if (abort) init.signal = abort.signal;
    return fetch(url, init).then(function(r) {
      if (!r.ok) throw refused(url + ": " + r.status, true);
      return r.arrayBuffer();
    }).then(function(buffer) {
      if (typeof bytes === "number" && buffer.byteLength !== bytes)
        throw refused(url + ": " + buffer.byteLength + " bytes, not " + bytes);
      var hash = /\.([0-9a-f]{12})\.[a-z0-9]+$/.exec(url);
      if (!hash || !(self.crypto && crypto.subtle)) return buffer;
      return crypto.subtle.digest("SHA-256", buffer).then(function(d) {
        var hex = Array.from(new Uint8Array(d).slice(0, 6), function(b) { return (b + 256).toString(16).slice(1); }).join("");
        if (hex !== hash[1]) throw refused(url + ": its content is not the one its name says");
        return buffer;
      });
    }).catch(function(err) {
      if (again || (abort && abort.signal.aborted) || err.status) throw err;
      return whole(url, bytes, true, abort);
    });
  }
  // The server answered, but not with the pack (an error, a short or damaged copy): not a
  // matter of the network, and the card says so. `status`: an answer not worth asking again.
  function refused(what, status) {
    var e = new Error(what);
    e.refused = true;
    e.status = !!status;
    return e;
  }
  function fetchOne(name, behind) {
    var p = packs[name];
    if (!p || p.state === 0 || p.loading) return p && p.loading;
    p.state = 1;
    running++;
    p.behind = !!behind;
    p.abort = typeof AbortController === "function" ? new AbortController() : null;
    p.loading = whole(locate(p.url), p.bytes, p.again, p.abort).then(function(buffer) {
      var bytes = new Uint8Array(buffer);
      p.files.forEach(function(f) {
        if (!safe(f.path) || !(f.start >= 0 && f.end >= f.start && f.end <= bytes.length)) {
          throw new Error(p.url + ": a file out of place (" + f.path + ")");
        }
      });
      // Each file a view of the pack's own bytes, not a copy: the pack is its files end to end,
      // and copies would keep it twice until the browser collected it.
      p.files.forEach(function(f) {
        FS.mkdirTree(f.path.substring(0, f.path.lastIndexOf("/")));
        FS.writeFile(f.path, bytes.subarray(f.start, f.end), { canOwn: true });
      });
      p.state = 0;
    }).catch(function(err) {
      if (p.yielded) {
        p.state = 1;  // made way for a pressed card's pack: the queue fetches it again
      } else {
        console.warn("A picture pack could not be fetched: " + err);
        p.state = err && err.refused ? 3 : 2;
        p.again = true;  // past the browser's cache next time: it may hold the short copy
      }
    }).then(function() {
      p.loading = p.abort = null;
      p.yielded = false;
      running--;
      wake();
      if (queued) next();
    });
    return p.loading;
  }
  // The background queue: one pack at a time, what every board needs first.
  function next() {
    if (!packs || running > 0) return;
    var names = Object.keys(packs).sort(function(a, b) { return packs[b].first - packs[a].first; });
    for (var i = 0; i < names.length; i++) {
      if (packs[names[i]].state === 1) { fetchOne(names[i], true); return; }
    }
  }
  loadIndex();
  return {
    // 0 here, 1 on its way, 2 failed (no answer), 3 refused by the server. (The balloons,
    // which a board shows only at its end, need not be here for it to open.)
    state: function(name) {
      if (!packs) return indexFailed ? 2 : 1;
      var p = packs[name];
      if (!p) return 0;  // not a pack of its own: came with the page
      var s = p.state;
      // A picture pack's board needs what every board shows too: failed if either failed.
      if (!p.first) Object.keys(packs).forEach(function(n) {
        var b = packs[n].state;
        if (packs[n].board) s = s === 2 || b === 2 ? 2 : Math.max(s, b);
      });
      return s;
    },
    fetchNow: function(name) {
      var go = function() {
        if (!packs) return;
        var then = function() {
          Object.keys(packs).forEach(function(n) { if (packs[n].first) fetchOne(n); });
        };
        // What the queue fetches behind the menu makes way: the pressed pack has the line, beside
        // what every board needs.
        Object.keys(packs).forEach(function(n) {
          var q = packs[n];
          if (n !== name && !q.board && q.loading && q.behind && q.abort) { q.yielded = true; q.abort.abort(); }
        });
        Object.keys(packs).forEach(function(n) { if (packs[n].board) fetchOne(n); });
        var p = fetchOne(name);
        if (p) p.then(then); else then();
      };
      if (packs) go(); else { var l = loadIndex(); if (l) l.then(go); }
    },
    fetchAll: function() {
      queued = true;
      if (packs) next(); else { var l = loadIndex(); if (l) l.then(next); }
    },
  };
})();
