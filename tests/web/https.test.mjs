// The site on https, switched on in the shipped configuration as a host with a certificate does
// it (README): a throwaway certificate for 127.0.0.1 made here with openssl, Debian's nginx on
// loopback, and curl asks for the page, the worker, the wasm and a pack. Every https answer
// carries Strict-Transport-Security beside the other headers; a plain-http one sends the
// visitor to https and carries none (a browser would take no notice of it there).
//
//   tests/web/run.sh            (runs this with the others)
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { checkHeaders, fail, root, servers } from "./site.mjs";

const webDir = process.env.SM_WEB_DIR || path.join(root, "build/web");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "sm-https-test-"));
const { freePort, startNginx, stage } = servers(work);

async function main() {
  try {
    execFileSync("openssl", ["version"], { stdio: "ignore" });
  } catch (e) {
    fail("openssl is missing: it makes the https check's certificate (tools/install-deps.sh --web)");
  }
  const cert = path.join(work, "cert.pem"), key = path.join(work, "key.pem");
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"], { stdio: "pipe" });
  // (No page is opened: the feed is never asked for.)
  const site = stage(fs.realpathSync(path.join(webDir, "site")), "https", "http://127.0.0.1:9/feed");
  const [port, tlsPort] = [await freePort(), await freePort()];
  const nginx = await startNginx(port, path.join(work, "www"), { port: tlsPort, cert, key });
  try {
    const paths = ["", "sw.js", site.files.find((f) => f.endsWith(".wasm")), site.files.find((f) => /^packs\/.*\.data$/.test(f))];
    await checkHeaders(`https://127.0.0.1:${tlsPort}/`, paths, { cacert: cert });
    console.log("https: the page, the worker, the wasm and a pack come with Strict-Transport-Security and the other headers");
    for (const p of paths) {
      const head = execFileSync("curl", ["-s", "-o", "/dev/null", "-D", "-", `http://127.0.0.1:${port}/${p}`]).toString();
      const to = (/^location:\s*(\S+)/im.exec(head) || [])[1];
      if (!/^HTTP\/[\d.]+ 301/.test(head) || to !== `https://127.0.0.1:${tlsPort}/${p}`)
        fail(`plain http answers /${p} with ${head.split("\n")[0].trim()}, to ${to}, not with a move to https`);
      if (/^strict-transport-security:/im.test(head)) fail(`plain http answers /${p} with Strict-Transport-Security`);
    }
    console.log("plain http: each answer a move to the same address on https");
    console.log("PASS: the site on https, as the shipped configuration switches it on");
  } finally {
    await nginx.stop();
    if (!process.env.SM_WEB_KEEP) fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => process.exit(process.exitCode || 0), (e) => {
  if (!process.exitCode) console.error("FAIL: " + e.message);
  process.exit(1);
});
