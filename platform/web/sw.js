// The game's offline copy. It keeps the page and its first download from the moment the page
// is first opened, and each picture pack as the page fetches it, so after one visit the game
// plays without a network (in a car, on a plane).
//
// Every file but the page carries its content's hash in its name: a name is always the same
// bytes, so a kept file is served without asking, and a new build, which names other files,
// never gets an old one. The page itself is asked of the network first (a rebuilt site shows at
// the next reload) and comes from the copy when there is no network.
const BUILD = "%BUILD%";
const PRECACHE = [/* PRECACHE */];
const PACKS = [/* PACKS */];
const PREFIX = "shadow-match-";
const CACHE = PREFIX + BUILD;
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;
// A page that does not come within this time is taken from the copy (a train's network).
const PAGE_WAIT_MS = 4000;

const scope = new URL(self.registration.scope);
const relative = (url) => new URL(url, scope).href.slice(scope.href.length);

// Every file this worker keeps or hands on is checked first: its length against what the build
// recorded and its content against the hash its name carries. A short or damaged answer (a
// half-finished upload, a full disk, a proxy) is asked once more past the browser's cache; what
// still fails is kept nowhere and reaches the page as a failure of the server's.
const SIZES = {/* SIZES */};
async function checked(response, name) {
  const body = await response.arrayBuffer();
  if (name in SIZES && body.byteLength !== SIZES[name]) return null;
  const hash = /\.([0-9a-f]{12})\.[a-z0-9]+$/.exec(name);
  if (hash) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
    const hex = Array.from(digest.slice(0, 6), (b) => b.toString(16).padStart(2, "0")).join("");
    if (hex !== hash[1]) return null;
  }
  const headers = {};
  for (const h of ["content-type", "cache-control"]) if (response.headers.has(h)) headers[h] = response.headers.get(h);
  return new Response(body, { status: 200, headers });
}
async function fetchWhole(request) {
  const name = relative(typeof request === "string" ? request : request.url);
  for (const cache of ["default", "reload"]) {
    const response = await fetch(new Request(request, { cache }));
    if (response.status !== 200) return response;  // (a 404 is the page's to tell)
    const whole = await checked(response, name);
    if (whole) return whole;
  }
  return new Response("", { status: 502, statusText: "Damaged copy" });
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // What an older copy holds under this build's names comes from there, not the network.
    const keep = new Set([...PRECACHE, ...PACKS].filter((n) => HASHED.test(n)));
    for (const name of await caches.keys()) {
      if (name === CACHE || !name.startsWith(PREFIX)) continue;
      const old = await caches.open(name);
      for (const request of await old.keys()) {
        const n = relative(request.url);
        if (keep.has(n) && !(await cache.match(request))) await cache.put(request, await old.match(request));
      }
    }
    for (const n of PRECACHE) {
      if (await cache.match(n)) continue;
      // The page asked again of the server; the rest may come from the browser's own cache.
      const response = HASHED.test(n) ? await fetchWhole(n) : await fetch(new Request(n, { cache: "no-cache" }));
      if (response.status !== 200) throw new Error(n + ": " + response.status);
      // The page must be this build's own (a site replaced in between names other files).
      if (!HASHED.test(n) && !(await response.clone().text()).includes(BUILD))
        throw new Error(n + " is of another build");
      await cache.put(n, response);
    }
    await self.skipWaiting();
  })());
});

async function dropOlderCopies() {
  for (const name of await caches.keys())
    if (name !== CACHE && name.startsWith(PREFIX)) await caches.delete(name);
}

// A worker whose copy a newer build has dropped keeps nothing more: the old page it may still
// serve for a moment would otherwise bring the old copy back.
const mayKeep = () => caches.has(CACHE);

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    await dropOlderCopies();
    await self.clients.claim();
  })());
});

async function page(request) {
  const cache = await caches.open(CACHE);
  const network = fetch(request);
  network.catch(() => {});
  const kept = await cache.match("index.html");
  if (!kept) return network;
  const late = new Promise((resolve) => setTimeout(resolve, PAGE_WAIT_MS, kept));
  try {
    const response = await Promise.race([network, late]);
    return response.ok || response === kept ? response : kept;
  } catch (e) {
    return kept;
  }
}

async function file(request) {
  if (HASHED.test(new URL(request.url).pathname)) {
    const kept = await caches.match(request);
    if (kept) return kept;
    const response = request.headers.has("range") ? await fetch(request) : await fetchWhole(request);
    // Whole answers only (a range of a file is not the file); a full disk keeps nothing.
    if (response.status === 200 && (await mayKeep()))
      await (await caches.open(CACHE)).put(request, response.clone()).catch(() => {});
    return response;
  }
  // favicon.ico and the like: fresh when there is a network.
  try {
    return await fetch(request);
  } catch (e) {
    const kept = await caches.match(request);
    if (kept) return kept;
    throw e;
  }
}

// Once the worker controls the page, every pack is kept, not only those the page fetches
// through it: those it fetched before come from the browser's own cache, the rest (a tab closed
// early) from the network, one at a time behind the game.
let keeping = null;
self.addEventListener("message", (event) => {
  if (event.data !== "keep-packs") return;
  keeping = keeping || (async () => {
    if (!(await mayKeep())) return;
    await dropOlderCopies();  // one an old worker brought back after this one's activation
    const cache = await caches.open(CACHE);
    for (const n of PACKS) {
      if (await cache.match(n)) continue;
      try {
        const response = await fetchWhole(n);
        if (response.status === 200 && (await mayKeep())) await cache.put(n, response);
      } catch (e) {
        // No network now: kept when the page next asks for it.
      }
    }
  })().finally(() => { keeping = null; });
  event.waitUntil(keeping);
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  // The promotion feed and links belong to other servers: they fail offline as they would.
  if (request.method !== "GET" || url.origin !== self.location.origin ||
      !url.href.startsWith(scope.href))
    return;
  event.respondWith(request.mode === "navigate" ? page(request) : file(request));
});
