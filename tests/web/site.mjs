// The servers the browser tests play against, all on loopback: Debian's nginx with the shipped
// site configuration, a promotion feed, and the folder nginx serves (the site as built, its page
// started with the test's own flags).
import { spawn, execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const nginxPath = fs.existsSync("/usr/sbin/nginx") ? "/usr/sbin/nginx" : "nginx";
let work = null;  // the test's own folder: nginx's files, the staged sites

export function fail(message) {
  console.error("FAIL: " + message);
  process.exitCode = 1;
  throw new Error(message);
}

// A test that ends by process.exit() once it has said how it went: should every promise of it be
// left waiting on something gone (a browser that died, a connection closed unanswered), node
// would find nothing left to do and end it quietly, as if it had passed. It fails instead.
export function failIfLeftWaiting(what) {
  process.on("beforeExit", () => {
    console.error(`FAIL: ${what} stopped before it finished: it was left waiting on something gone`);
    process.exit(1);
  });
}

export function servers(folder) {
  work = folder;
  return { freePort, waitForHttp, startNginx, startFeed, stage, rebuild };
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on("error", reject);
    s.listen(0, "127.0.0.1", () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

async function waitForHttp(url) {
  const end = Date.now() + 10000;
  for (;;) {
    // (A site on https sends plain http there.)
    try { const r = await fetch(url, { redirect: "manual" }); if (r.ok || r.status === 301) return; } catch (e) { /* not up yet */ }
    if (Date.now() > end) fail("nothing answers at " + url);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The CSP sources of a page's inline scripts or styles, as the build writes them.
const inlineHashes = (page, tag) => [...page.matchAll(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, "g"))]
  .map((m) => `'sha256-${createHash("sha256").update(m[1]).digest("base64")}'`);

// The site configuration as the build writes it (the shipped one with the page's hashes in its
// Content-Security-Policy), with this machine's port and folder put in. The page nginx serves
// here is started with the test's own flags: its own hashes take the build's place, and the
// feed, on another port of this machine, may be fetched. nginx serves the folder `link` names,
// as a host copies its site into a folder of its own (and is started again for a new one).
// `tls` ({port, cert, key}): https switched on as a host does it (README), on that port.
function nginxConfig(port, link, tls) {
  const www = fs.realpathSync(link);
  const built = path.join(webDir, "shadow-match.conf");
  if (!fs.existsSync(built)) fail(built + " is missing: the build writes it (tools/web/make-site.py)");
  let site = fs.readFileSync(built, "utf8");
  const page = fs.readFileSync(path.join(webDir, "site/index.html"), "utf8");
  for (const tag of ["script", "style"])
    for (const h of inlineHashes(page, tag))
      if (!site.includes(h)) fail(`${built}: its Content-Security-Policy does not allow the page's own ${tag} (${h})`);
  const staged = fs.readFileSync(path.join(www, "index.html"), "utf8");
  site = site.replace(/(script-src [^;]*?'wasm-unsafe-eval')(?: 'sha256-[^']+')*/, `$1 ${inlineHashes(staged, "script").join(" ")}`)
    .replace(/style-src(?: 'sha256-[^']+')*/, `style-src ${inlineHashes(staged, "style").join(" ")}`)
    .replace("connect-src 'self'", "connect-src 'self' http://127.0.0.1:*");
  const shipped = site;
  site = site.replace(/^\s*listen \[::\]:80;\n/m, "").replace(/listen 80;/, `listen 127.0.0.1:${port};`)
    .replace(/root \/var\/www\/shadow-match;/, `root ${www};`);
  if (site === shipped || !site.includes(`root ${www};`) || !site.includes(`127.0.0.1:${port}`))
    fail("packaging/web/shadow-match.conf has no 'listen 80;' and 'root /var/www/shadow-match;' to fill in");
  if (tls) {
    const off = site;
    site = site.replace(/#tls# /g, "").replace(/^\s*listen \[::\]:443 ssl http2;\n/m, "")
      .replace("listen 443 ssl http2;", `listen 127.0.0.1:${tls.port} ssl http2;`)
      .replace(/ssl_certificate \s*\S+;/, `ssl_certificate ${tls.cert};`)
      .replace(/ssl_certificate_key \s*\S+;/, `ssl_certificate_key ${tls.key};`)
      .replace("https://$host$request_uri", `https://$host:${tls.port}$request_uri`);
    for (const want of [`listen 127.0.0.1:${tls.port} ssl`, tls.cert, tls.key, `https://$host:${tls.port}`])
      if (off.includes(want) || !site.includes(want))
        fail(`packaging/web/shadow-match.conf has no https lines marked "#tls# " to switch on (${want})`);
  }
  fs.writeFileSync(path.join(work, "site.conf"), site);
  const t = (n) => path.join(work, n);
  // Debian's own nginx.conf loads the installed modules (the static Brotli one) so; their lines
  // name the module files from nginx's own prefix, which -p moves here.
  if (!fs.existsSync(t("modules"))) fs.symlinkSync("/usr/share/nginx/modules", t("modules"));
  fs.writeFileSync(t("nginx.conf"), `${process.getuid() === 0 ? "user root;\n" : ""}include /etc/nginx/modules-enabled/*.conf;
worker_processes 1;
daemon off;
pid ${t("nginx.pid")};
error_log ${t("error.log")} warn;
events { worker_connections 256; }
http {
  access_log ${t("access.log")};
  client_body_temp_path ${t("body")};
  proxy_temp_path ${t("proxy")};
  fastcgi_temp_path ${t("fastcgi")};
  uwsgi_temp_path ${t("uwsgi")};
  scgi_temp_path ${t("scgi")};
  sendfile on;
  include ${t("site.conf")};
}
`);
}

async function startNginx(port, www, tls = null) {
  nginxConfig(port, www, tls);
  const conf = path.join(work, "nginx.conf");
  try {
    execFileSync(nginxPath, ["-t", "-q", "-p", work, "-e", path.join(work, "error.log"), "-c", conf],
      { stdio: "pipe" });
  } catch (e) {
    fail("nginx refuses the site configuration: " + e.stderr);
  }
  const proc = spawn(nginxPath, ["-p", work, "-e", path.join(work, "error.log"), "-c", conf],
    { stdio: ["ignore", "inherit", "inherit"] });
  // A test that fails on its way leaves no server behind (one would hold the run's output open).
  process.on("exit", () => proc.exitCode === null && proc.kill("SIGTERM"));
  proc.on("error", (e) => fail("nginx did not start: " + e.message));
  await waitForHttp(`http://127.0.0.1:${port}/`);
  return {
    proc,
    stop: () => new Promise((resolve) => {
      if (proc.exitCode !== null) return resolve();
      proc.on("exit", resolve);
      proc.kill("SIGTERM");
    }),
  };
}

// The promotion feed, from a server of its own: an XML property list with a picture in it, as
// the real server sends; the browser's fetch brings it, so the server allows the page (CORS).
// `houseAds`: the house banner's and the house interstitial's pictures too, which the game
// shows where the paid networks have nothing.
function startFeed({ houseAds = false } = {}) {
  const sample = (name) => fs.readFileSync(path.join(root, "tools/promo-server/sample", name)).toString("base64");
  const house = houseAds ? `
  <key>imageSmall</key><string>${sample("banner.png")}</string>
  <key>actionUrlSmall</key><string>https://example.org/apps/zoo-puzzle</string>
  <key>imageInterstitial</key><string>${sample("interstitial.png")}</string>
  <key>actionUrlInterstitial</key><string>https://example.org/apps/zoo-puzzle</string>` : "";
  const feed = `<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>ImageInterstitialFrequency</key><integer>2</integer>
  <key>image</key><string>${sample("more.png")}</string>
  <key>actionUrl</key><string>https://example.org/apps/zoo-puzzle</string>${house}
</dict></plist>`;
  const server = createServer((req, res) => {
    res.writeHead(200, { "Content-Type": "application/xml", "Access-Control-Allow-Origin": "*" });
    res.end(feed);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/feed`,
    stop: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
  })));
}

// The folder nginx serves: the site's files as built, but the page started with the feed's
// address (a page takes no feed from its address bar). `www` is a link, replaced in one rename.
// `flags`: more of the game's flags for the page to start with (a test's own, e.g. a play limit).
function stage(site, name, feedUrl, flags = []) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir, { recursive: true });
  const files = [];
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(site, rel), { withFileTypes: true })) {
      const r = path.join(rel, e.name);
      if (e.isDirectory()) { fs.mkdirSync(path.join(dir, r), { recursive: true }); walk(r); continue; }
      if (r.startsWith("index.html")) continue;
      // Copies: the shipped configuration serves no file through a link.
      fs.copyFileSync(path.join(site, r), path.join(dir, r));
      if (!/\.(gz|br)$/.test(r)) files.push(r);  // the compressed copies are the same files
    }
  };
  walk("");
  const page = fs.readFileSync(path.join(site, "index.html"), "utf8");
  const started = page.replace('var args = ["--renderer"', `var args = ${JSON.stringify(["--promo-url", feedUrl, ...flags]).slice(0, -1)}, "--renderer"`);
  if (started === page) fail("the page has no 'var args = [\"--renderer\"' to add the feed to");
  fs.writeFileSync(path.join(dir, "index.html"), started);
  files.push("index.html");
  const link = path.join(work, "www.new");
  fs.rmSync(link, { force: true });
  fs.symlinkSync(dir, link);
  fs.renameSync(link, path.join(work, "www"));
  return { files, build: /var smBuild = "([0-9a-f]+)"/.exec(page)[1] };
}

// A new build of the game, made cheaply: the built files with some of their JPEG pictures
// changed (one quantisation step of each one higher: the same size, still a picture), made
// into a site again and staged as `name`. Each file holding a changed picture comes under a
// new name, as the build names a changed file; the others keep theirs.
// Returns the staged site and the new names of the changed files, in the order of `pictures`.
function rebuild(feedUrl, name, pictures) {
  const dir = path.join(work, name + "-build");
  fs.mkdirSync(path.join(dir, "packs"), { recursive: true });
  const jpegs = pictures.map((p) => fs.readFileSync(path.join(root, "assets", p)));
  const changed = pictures.map(() => null);
  const sources = ["shadow-match.js", "shadow-match.wasm", "shadow-match.data", "icons"]
    .concat(fs.existsSync(path.join(webDir, "packs")) ? fs.readdirSync(path.join(webDir, "packs")).map((f) => "packs/" + f) : []);
  for (const f of sources) {
    const from = path.join(webDir, f), to = path.join(dir, f);
    if (!fs.existsSync(from)) continue;
    const body = fs.statSync(from).isFile() ? fs.readFileSync(from) : null;
    let touched = false;
    jpegs.forEach((jpeg, i) => {
      const at = body && !changed[i] ? body.indexOf(jpeg) : -1;
      if (at < 0) return;
      const dqt = body.indexOf(Buffer.from([0xff, 0xdb]), at);
      body[dqt + 5] = body[dqt + 5] === 255 ? 254 : body[dqt + 5] + 1;
      changed[i] = f;
      touched = true;
    });
    if (touched) fs.writeFileSync(to, body);
    else fs.symlinkSync(from, to);
  }
  pictures.forEach((p, i) => { if (!changed[i]) fail(p + " is in no file of the build"); });
  fs.copyFileSync(path.join(webDir, "shadow-match.html"), path.join(dir, "shadow-match.html"));
  // The build's Brotli copies, so that only the changed files are compressed again (a copy:
  // the site's writer drops the ones its build has no use for).
  if (fs.existsSync(path.join(webDir, "brotli"))) fs.cpSync(path.join(webDir, "brotli"), path.join(dir, "brotli"), { recursive: true });
  execFileSync("python3", [path.join(root, "tools/web/make-site.py"), dir,
    path.join(root, "assets/Textures/UI/Icon.png"), path.join(root, "platform/web/sw.js")], { stdio: "pipe" });
  const site = stage(path.join(dir, "site"), name, feedUrl);
  return { site, changed: changed.map((f) => {
    const ext = path.extname(f);
    const renamed = site.files.find((n) => n.startsWith(f.slice(0, -ext.length) + ".") && n.endsWith(ext));
    if (fs.existsSync(path.join(webDir, "site", renamed))) fail("the changed file kept its name: " + renamed);
    return renamed;
  }) };
}

// What a careful host sends with every answer (packaging/web/shadow-match.conf), for each of
// these paths of the site at `url`, as curl sees them (`cacert`: the certificate an https site
// is trusted by). On https, Strict-Transport-Security too; on plain http none (a browser takes
// no notice of it there).
export async function checkHeaders(url, paths, { cacert } = {}) {
  for (const p of paths) {
    const head = execFileSync("curl", ["-s", "-o", "/dev/null", "-D", "-", ...(cacert ? ["--cacert", cacert] : []), url + p])
      .toString().split(/\r?\n/);
    const all = Object.fromEntries(head.slice(1).map((l) => /^([^:]+):\s*(.*)$/.exec(l)).filter(Boolean)
      .map((m) => [m[1].toLowerCase(), m[2]]));
    const get = (name) => all[name] || "";
    const csp = get("content-security-policy");
    const missing = [];
    if (!/ 200/.test(head[0])) missing.push("a 200 (" + head[0] + ")");
    if (!/default-src 'none'/.test(csp) || !/script-src 'self'/.test(csp) || !/frame-ancestors 'none'/.test(csp))
      missing.push("Content-Security-Policy");
    if (get("x-content-type-options") !== "nosniff") missing.push("X-Content-Type-Options");
    if (get("referrer-policy") !== "no-referrer") missing.push("Referrer-Policy");
    if (!/camera=\(\)/.test(get("permissions-policy"))) missing.push("Permissions-Policy");
    if (!get("cache-control")) missing.push("Cache-Control");
    if (/[0-9]/.test(get("server"))) missing.push("a Server header without the version");
    const sts = get("strict-transport-security");
    if (url.startsWith("https:") && !(Number((/max-age=(\d+)/.exec(sts) || [])[1]) >= 365 * 86400))
      missing.push("Strict-Transport-Security for a year");
    if (!url.startsWith("https:") && sts) missing.push("no Strict-Transport-Security on plain http");
    if (missing.length) fail(`nginx sends /${p} without ${missing.join(", ")}: ${JSON.stringify(all)}`);
  }
}
