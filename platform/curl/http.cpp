// The localisation package's one network call: a plain GET with libcurl. libcurl and its
// TLS, Kerberos and LDAP libraries are some 5 MB of resident memory and most runs never fetch
// a term, so it is opened on the first fetch rather than linked.
#include <curl/curl.h>
#include <dlfcn.h>

#include <string>

#include "platform/localization.h"

namespace engine::localization_detail {

namespace {
constexpr size_t kMaxBody = 4 << 20;  // a term table is small; refuse anything huge

size_t Append(char* data, size_t size, size_t n, void* user) {
  auto* body = static_cast<std::string*>(user);
  if (body->size() + size * n > kMaxBody) return 0;
  body->append(data, size * n);
  return size * n;
}

// Terms come over HTTPS; plain HTTP only from this machine (a local test server).
bool Allowed(const std::string& url) {
  if (url.rfind("https://", 0) == 0) return true;
  for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/",
                            "http://localhost:", "http://localhost/", "http://[::1]:"})
    if (url.rfind(local, 0) == 0) return true;
  return false;
}

// The few libcurl calls made, looked up once in the library.
struct Curl {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  std::string error;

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
      easy_init = nullptr;
      return;
    }
    global_init(CURL_GLOBAL_DEFAULT);
  }
  template <class F>
  bool Find(void* lib, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    if (!f) error = name;
    return f != nullptr;
  }
};

const Curl& Library() {
  static Curl curl;  // thread-safe start: fetches run on their own threads
  return curl;
}
}  // namespace

bool HttpGet(const std::string& url, std::string& body, std::string& error) {
  if (!Allowed(url)) {
    error = "refused: terms are fetched over https only";
    return false;
  }
  const Curl& lib = Library();
  if (!lib.easy_init) {
    error = lib.error;
    return false;
  }
  CURL* curl = lib.easy_init();
  if (!curl) {
    error = "curl could not start";
    return false;
  }
  char err[CURL_ERROR_SIZE] = {};
  lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  lib.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  lib.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  lib.easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(curl, CURLOPT_ERRORBUFFER, err);
  lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  lib.easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode rc = lib.easy_perform(curl);
  long status = 0;
  lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  lib.easy_cleanup(curl);
  if (rc != CURLE_OK) {
    error = *err ? err : lib.easy_strerror(rc);
    return false;
  }
  if (status < 200 || status >= 300) {
    error = "HTTP " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace engine::localization_detail
