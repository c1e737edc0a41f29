// Web requests with libcurl, each on a thread of its own. libcurl and its TLS, Kerberos and
// LDAP libraries are some 5 MB of resident memory and most runs never fetch anything, so it is
// opened on the first request rather than linked.
#include <curl/curl.h>
#include <dlfcn.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/detail.h"
#include "platform/engine.h"
#include "platform/jobs.h"
#include "platform/web.h"

namespace engine {

namespace {

// The few libcurl calls made, looked up once in the library.
struct Curl {
  // decltype names only each function's type, so nothing here links against libcurl. A null
  // easy_init means the library cannot be used, and error then says why.
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  std::string error;

  // Runs once, inside the static in Library, so global_init has finished before a thread can get
  // an easy handle. The library stays open because the pointers lead into it.
  Curl() {
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      error = std::string("libcurl is missing: ") + (why ? why : "");
      return;
    }
    bool all = Find(lib, "curl_global_init", global_init) &&
               Find(lib, "curl_easy_init", easy_init) &&
               Find(lib, "curl_easy_setopt", easy_setopt) &&
               Find(lib, "curl_easy_perform", easy_perform) &&
               Find(lib, "curl_easy_getinfo", easy_getinfo) &&
               Find(lib, "curl_easy_cleanup", easy_cleanup) &&
               Find(lib, "curl_easy_strerror", easy_strerror);
    if (!all) {
      error = "libcurl lacks " + error;
      // It may have been found before the missing name, and FetchHttp tests only this pointer.
      easy_init = nullptr;
      return;
    }
    global_init(CURL_GLOBAL_DEFAULT);
  }
  // F comes from the field passed in and gives dlsym's untyped result its signature. The && chain
  // stops at the first failure, so error holds that one name.
  template <class F>
  bool Find(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (!f) error = name;
    return f != nullptr;
  }
};

const Curl& Library() {
  static Curl curl;  // thread-safe start: requests run on their own threads
  return curl;
}

// What a request's thread finds out; handed to the game thread in one piece.
struct Outcome {
  long status = 0;
  std::string error, body;
  PictureRef picture;
};

struct Transfer {
  std::string* body;
  std::size_t cap;
  bool overflow = false;
  const std::atomic<bool>* stop;
};

// A chunk is taken whole or not at all. With cap 10 and 8 bytes stored, 2 more fit exactly, while
// 3 set overflow and return a count libcurl takes as a write error.
size_t Append(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (t->body->size() + size * n > t->cap) {
    t->overflow = true;
    return 0;  // ends the transfer
  }
  t->body->append(data, size * n);
  return size * n;
}

// libcurl calls this repeatedly during a transfer and aborts on a nonzero result, which is how
// CloseWeb cuts a request short.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

Outcome FetchHttp(const std::string& url, const WebOptions& o, const std::atomic<bool>& stop,
                  const std::string* unixSocket = nullptr) {
  Outcome out;
  const Curl& lib = Library();
  if (!lib.easy_init) {
    out.error = lib.error;
    return out;
  }
  CURL* curl = lib.easy_init();
  if (!curl) {
    out.error = "curl could not start";
    return out;
  }
  char err[CURL_ERROR_SIZE] = {};
  Transfer t{&out.body, o.maxBody, false, &stop};
  lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect may lead only to https, even when the first URL was plain http.
  lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  lib.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.caFile.empty()) lib.easy_setopt(curl, CURLOPT_CAINFO, o.caFile.c_str());
  lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, o.timeoutMs);
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, err);
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  lib.easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (unixSocket) {
    lib.easy_setopt(curl, CURLOPT_UNIX_SOCKET_PATH, unixSocket->c_str());
    // One answer from one peer: a redirect is not followed to a host of its choosing.
    lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  }
  CURLcode rc = lib.easy_perform(curl);
  // Must be read before cleanup frees the handle; status stays 0 if no response came.
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
  lib.easy_cleanup(curl);
  // Tested first, because an overflow also makes rc an error with a less telling text. An HTTP
  // error, unlike an overflow, keeps the received body.
  if (t.overflow) {
    out.body.clear();
    out.error = "the answer is larger than " + std::to_string(o.maxBody) + " bytes";
  } else if (rc != CURLE_OK) {
    out.error = *err ? err : lib.easy_strerror(rc);
  } else if (out.status < 200 || out.status >= 300) {
    out.error = "HTTP " + std::to_string(out.status);
  }
  return out;
}

Outcome ReadFile(const std::string& url, const WebOptions& o) {
  Outcome out;
  detail::ReadUrlFile(url, o.maxBody, out.body, out.error);
  return out;
}

// Every request's thread, so that shutdown can cut them off and wait for them.
struct Worker {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> stop, finished;
};
// Guards g_workers and g_closing.
std::mutex g_workersMutex;
std::vector<Worker> g_workers;
bool g_closing = false;

// Reads or fetches on the calling thread (a worker's).
Outcome Fetch(const std::string& url, const WebOptions& o, bool picture, bool local,
              const std::atomic<bool>& stop) {
  Outcome out;
  if (url.rfind("file://", 0) == 0)
    out = local ? ReadFile(url, o) : Outcome{0, detail::kFileRefused, "", nullptr};
  else if (url.rfind("https://", 0) != 0 && !Network::IsLoopback(url))
    out.error = "refused: " + url.substr(0, url.find(':')) +
                " is only for this machine; other hosts need https";
  else if (Network::offline())
    out.error = "the network is switched off";
  else
    out = FetchHttp(url, o, stop);
  if (picture && out.error.empty())
    out.picture =
        Assets::DecodePicture(std::vector<std::uint8_t>(out.body.begin(), out.body.end()));
  return out;
}

// Runs work on a new thread and posts the function it returns to the game thread. The closure's
// own pointer keeps the stop flag alive for work.
void StartWorker(std::function<std::function<void()>(const std::atomic<bool>&)> work) {
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::lock_guard lock(g_workersMutex);
  // Threads that are done are joined here, so they never pile up.
  std::erase_if(g_workers, [](Worker& w) {
    // The thread sets finished last, after releasing the mutex held here, so this join cannot wait
    // on a thread that needs it.
    if (!w.finished->load()) return false;
    w.thread.join();
    return true;
  });
  std::thread thread([work = std::move(work), stop, finished]() mutable {
    std::function<void()> job = work(*stop);
    work = nullptr;
    {
      // Checking and posting under one lock means nothing is posted once CloseWeb has set
      // g_closing; the job is then dropped and its callbacks do not fire.
      std::lock_guard lock(g_workersMutex);
      if (!g_closing) MainThread::Post(std::move(job));
    }
    job = nullptr;  // what it holds goes before the thread reads as finished
    finished->store(true);
  });
  g_workers.push_back({std::move(thread), stop, finished});
}

// The closures own the request, so it lives on even if the caller drops it. The outcome sits
// behind a pointer because the inner closure is const, yet moves the strings out.
void Start(std::shared_ptr<WebRequest> request, WebOptions o, bool picture, bool local) {
  StartWorker([request = std::move(request), o, picture,
               local](const std::atomic<bool>& stop) mutable -> std::function<void()> {
    auto out = std::make_shared<Outcome>(Fetch(request->url, o, picture, local, stop));
    return [request = std::move(request), out] {
      request->responseCode = out->status;
      request->error = std::move(out->error);
      request->text = std::move(out->body);
      request->picture = std::move(out->picture);
      // Set after the answer's fields and before the callbacks, so they see a complete request.
      request->isDone = true;
      request->done.Fire();
      if (request->onDone) request->onDone(*request);
    };
  });
}

}  // namespace

namespace detail {
void StartRequest(std::shared_ptr<WebRequest> request, WebOptions options, bool picture,
                  bool local) {
  Start(std::move(request), options, picture, local);
}

// Blocks the calling thread. Its stop flag is never set, so only the timeouts, the size cap or a
// transfer error end it early.
HttpAnswer GetOverUnixSocket(const std::string& url, const std::string& socket,
                             const WebOptions& o) {
  const std::atomic<bool> stop{false};
  Outcome out = FetchHttp(url, o, stop, &socket);
  return {out.status, std::move(out.error), std::move(out.body)};
}

// work gets no stop flag, so CloseWeb waits until it has run through. Without the engine:: prefix
// the name would find this function itself.
void StartWorker(std::function<std::function<void()>()> work) {
  engine::StartWorker([work = std::move(work)](const std::atomic<bool>&) { return work(); });
}

void OpenWeb() {
  std::lock_guard lock(g_workersMutex);
  g_closing = false;
}

void CloseWeb() {
  std::vector<Worker> workers;
  {
    // The list is taken out under the lock but joined outside it, since a worker needs the mutex
    // before it can end.
    std::lock_guard lock(g_workersMutex);
    g_closing = true;
    workers = std::move(g_workers);
    g_workers.clear();
  }
  // All are told to stop before the first join, so transfers wind down together rather than one by
  // one.
  for (auto& w : workers) w.stop->store(true);
  for (auto& w : workers) w.thread.join();
}
}  // namespace detail

}  // namespace engine
