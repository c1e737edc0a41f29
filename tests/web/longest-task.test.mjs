// The benchmark's longest-task row (bench/trace.mjs) counts the page's own tasks and only
// those: each case a small trace around one page load, and the milliseconds the row must show.
import assert from "node:assert/strict";
import { longestPageTask } from "../../bench/trace.mjs";

const URL = "http://127.0.0.1:4000/index.html";
const PAGE = { pid: 10, tid: 10 };     // the page's renderer, its main thread
const OTHER = { pid: 20, tid: 20 };    // another renderer's main thread
const WORKER = { pid: 10, tid: 11 };   // the page's service worker
const ms = 1000;  // trace times are microseconds

const navigation = (at, url = URL, where = PAGE) => ({ ...where, ph: "R", name: "navigationStart", ts: at,
  args: { data: { documentLoaderURL: url, isOutermostMainFrame: true } } });
const menu = (at, where = PAGE) => ({ ...where, ph: "R", name: "sm-menu", ts: at });
const task = (at, dur, where = PAGE) => ({ ...where, ph: "X", name: "RunTask", ts: at, dur });
// A message of the DevTools session inside a task: the benchmark's own evaluation.
const devtools = (at, where = PAGE) => ({ ...where, ph: "X", name: "Receive mojo message", ts: at, dur: 10,
  args: { chrome_mojo_event_info: { mojo_interface_tag: "blink.mojom.DevToolsSession" } } });
const message = (at, tag, where = PAGE) => ({ ...where, ph: "X", name: "Receive mojo message", ts: at, dur: 10,
  args: { chrome_mojo_event_info: { mojo_interface_tag: tag } } });

const start = [navigation(1000 * ms), menu(2000 * ms)];
const cases = [
  ["the page's longest task", [...start, task(1100 * ms, 40 * ms), task(1300 * ms, 120 * ms)], 120],
  ["the task that draws the menu counts", [...start, task(1990 * ms, 150 * ms), task(1200 * ms, 30 * ms)], 150],
  ["a task begun after the menu does not", [...start, task(1200 * ms, 30 * ms), task(2001 * ms, 500 * ms)], 30],
  ["a task ended before the navigation does not", [...start, task(100 * ms, 800 * ms), task(1200 * ms, 30 * ms)], 30],
  ["a task the navigation began in does", [...start, task(950 * ms, 90 * ms)], 90],
  ["another renderer's task does not", [...start, task(1200 * ms, 30 * ms), task(1200 * ms, 400 * ms, OTHER)], 30],
  ["a task of the page's worker thread does not", [...start, task(1200 * ms, 30 * ms), task(1200 * ms, 400 * ms, WORKER)], 30],
  ["the benchmark's own evaluation does not",
    [...start, task(1200 * ms, 30 * ms), task(1500 * ms, 300 * ms), devtools(1500 * ms + 5)], 30],
  ["another message's task does",
    [...start, task(1500 * ms, 300 * ms), message(1500 * ms + 5, "blink.mojom.IDBFactoryClient")], 300],
  ["a DevTools message in another task leaves this one counted",
    [...start, task(1500 * ms, 300 * ms), task(1900 * ms, 20 * ms), devtools(1900 * ms + 5)], 300],
  ["the page's thread is the navigation's, not an earlier blank page's",
    [navigation(500 * ms, "about:blank", OTHER), task(600 * ms, 700 * ms, OTHER), navigation(1000 * ms), menu(2000 * ms),
      task(1200 * ms, 60 * ms)], 60],
];
let failed = 0;
for (const [what, events, want] of cases) {
  try {
    assert.equal(longestPageTask(events, URL, "sm-menu"), want);
  } catch (e) {
    failed++;
    console.error(`FAIL: ${what}: ${e.message}`);
  }
}
// A trace without the page's navigation or its mark gives no figure at all.
for (const [what, events, error] of [
  ["no navigation to the page", [navigation(1000 * ms, "about:blank"), menu(2000 * ms), task(1200 * ms, 30 * ms)],
    /no navigation to/],
  ["no mark of the menu", [navigation(1000 * ms), task(1200 * ms, 30 * ms)], /no mark sm-menu/],
  ["the mark on another thread", [navigation(1000 * ms), menu(2000 * ms, OTHER), task(1200 * ms, 30 * ms)], /no mark sm-menu/],
]) {
  try {
    assert.throws(() => longestPageTask(events, URL, "sm-menu"), error);
  } catch (e) {
    failed++;
    console.error(`FAIL: ${what}: ${e.message}`);
  }
}
if (failed) process.exit(1);
console.log("PASS: the benchmark's longest task is the page's own");
