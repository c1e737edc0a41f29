// Web requests in the browser, with its fetch: the browser runs them beside the page and calls
// back on the game's thread, so no thread of ours waits. The rules are the desktop's (https,
// plain http to this machine only, a cap on the body), with what a page cannot choose: the
// browser verifies certificates and follows redirects itself, and a server must allow the
// game's page to read its answer (CORS), or the request fails without a status.
#include <emscripten/fetch.h>

#include <cstring>
#include <fstream>

#include "platform/core/detail.h"
#include "platform/engine.h"
#include "platform/jobs.h"
#include "platform/web.h"

namespace engine {

namespace {

struct Outcome {
  long status = 0;
  std::string error, body;
};

struct Pending {
  std::shared_ptr<WebRequest> request;
  WebOptions options;
  bool picture;
  unsigned generation;
};

// Bumped when the web closes: answers to requests of an earlier engine are dropped.
unsigned g_generation = 0;
bool g_open = false;

void Finish(const std::shared_ptr<WebRequest>& request, bool picture, Outcome out,
            unsigned generation) {
  if (!g_open || generation != g_generation) return;
  PictureRef decoded;
  if (picture && out.error.empty())
    decoded = Assets::DecodePicture(std::vector<std::uint8_t>(out.body.begin(), out.body.end()));
  // Always a frame later, as on the desktop: `done` never fires inside Get.
  MainThread::Post([request, out = std::move(out), decoded = std::move(decoded)]() mutable {
    request->responseCode = out.status;
    request->error = std::move(out.error);
    request->text = std::move(out.body);
    request->picture = std::move(decoded);
    request->isDone = true;
    request->done.Fire();
    if (request->onDone) request->onDone(*request);
  });
}

Outcome ReadFile(const std::string& url, const WebOptions& o) {
  Outcome out;
  detail::ReadUrlFile(url, o.maxBody, out.body, out.error);
  return out;
}

void Fetched(emscripten_fetch_t* fetch) {
  auto* p = static_cast<Pending*>(fetch->userData);
  Outcome out;
  out.status = fetch->status;
  if (fetch->status == 0) {
    out.error = "no answer (the network, a timeout, or the server does not let this page read it)";
  } else if (fetch->numBytes > p->options.maxBody) {
    out.error = "the answer is larger than " + std::to_string(p->options.maxBody) + " bytes";
  } else {
    out.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    if (out.status < 200 || out.status >= 300) out.error = "HTTP " + std::to_string(out.status);
  }
  emscripten_fetch_close(fetch);
  Finish(p->request, p->picture, std::move(out), p->generation);
  delete p;
}

void Start(std::shared_ptr<WebRequest> request, WebOptions o, bool picture, bool local) {
  const std::string& url = request->url;
  Outcome out;
  if (url.rfind("file://", 0) == 0) {
    if (local)
      out = ReadFile(url, o);
    else
      out.error = detail::kFileRefused;
  } else if (url.rfind("https://", 0) != 0 && !Network::IsLoopback(url)) {
    out.error = "refused: " + url.substr(0, url.find(':')) +
                " is only for this machine; other hosts need https";
  } else if (Network::offline()) {
    out.error = "the network is switched off";
  } else {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The browser has one timeout for the whole request.
    attr.timeoutMSecs = static_cast<unsigned long>(o.timeoutMs);
    attr.userData = new Pending{request, o, picture, g_generation};
    attr.onsuccess = Fetched;
    attr.onerror = Fetched;
    emscripten_fetch(&attr, url.c_str());
    return;
  }
  Finish(request, picture, std::move(out), g_generation);
}

}  // namespace

namespace detail {
void StartRequest(std::shared_ptr<WebRequest> request, WebOptions options, bool picture,
                  bool local) {
  Start(std::move(request), options, picture, local);
}

// The page has no threads: the work runs on the game thread after this frame, and its result
// the same way, so `done` still never fires inside the call that started it.
void StartWorker(std::function<std::function<void()>()> work) {
  unsigned generation = g_generation;
  MainThread::Post([work = std::move(work), generation] {
    if (!g_open || generation != g_generation) return;
    if (std::function<void()> job = work()) job();
  });
}

void OpenWeb() {
  g_open = true;
}
void CloseWeb() {
  // Fetches still running answer into nothing.
  g_open = false;
  ++g_generation;
}
}  // namespace detail

}  // namespace engine
