// What bench/web.mjs reads from a Chromium trace.

// Milliseconds of the longest task on the page's own main thread, from its navigation to
// `endMark` (a performance.mark the page set on that thread), the task holding the mark
// included. The page's thread is the one whose navigation loaded `pageUrl`: another renderer
// in the trace (a page closing, the browser's own) is not the page. Nor is a task DevTools
// ran for the benchmark itself (an evaluation that reads the scene, say): it comes as a
// message of a DevTools session, which no visitor's page receives.
export function longestPageTask(events, pageUrl, endMark) {
  const nav = events.find((e) => e.name === "navigationStart" && e.args && e.args.data &&
    e.args.data.isOutermostMainFrame && e.args.data.documentLoaderURL === pageUrl);
  if (!nav) throw new Error("the trace has no navigation to " + pageUrl);
  const thread = events.filter((e) => e.pid === nav.pid && e.tid === nav.tid);
  const end = thread.find((e) => e.name === endMark);
  if (!end) throw new Error("the trace has no mark " + endMark + " on the page's thread");
  const harness = thread.filter((e) => e.name === "Receive mojo message" &&
    /DevTools/.test((e.args && e.args.chrome_mojo_event_info &&
      e.args.chrome_mojo_event_info.mojo_interface_tag) || ""));
  let most = 0;
  for (const e of thread) {
    if (e.ph !== "X" || e.name !== "RunTask") continue;
    if (e.ts + e.dur < nav.ts || e.ts > end.ts) continue;
    if (harness.some((h) => h.ts >= e.ts && h.ts <= e.ts + e.dur)) continue;
    most = Math.max(most, e.dur / 1000);
  }
  return most;
}
