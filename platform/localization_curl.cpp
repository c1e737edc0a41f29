// The localisation package's one network call: a plain GET with libcurl.
#include <curl/curl.h>

#include <string>

#include "platform/localization.h"

namespace engine::localization_detail {

namespace {
constexpr size_t kMaxBody = 4 << 20;  // a term table is small; refuse anything huge

// libcurl calls this for each chunk received. Returning fewer bytes than it was handed makes the
// transfer fail, so a chunk that would take body past 4194304 bytes ends the download. Text
// already in body counts towards that limit.
size_t Append(char* data, size_t size, size_t n, void* user) {
  auto* body = static_cast<std::string*>(user);
  if (body->size() + size * n > kMaxBody) return 0;
  body->append(data, size * n);
  return size * n;
}

// Terms come over HTTPS; plain HTTP only from this machine (a local test server).
bool Allowed(const std::string& url) {
  // With position 0, rfind can match only at the start, so this is a case-sensitive prefix test.
  if (url.rfind("https://", 0) == 0) return true;
  for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/",
                            "http://localhost:", "http://localhost/", "http://[::1]:"})
    if (url.rfind(local, 0) == 0) return true;
  return false;
}

struct CurlInit {
  CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
}  // namespace

bool HttpGet(const std::string& url, std::string& body, std::string& error) {
  // A function-local static is constructed once, on the first call, so the global setup precedes
  // every curl_easy_init here.
  static CurlInit init;
  if (!Allowed(url)) {
    error = "refused: terms are fetched over https only";
    return false;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "curl could not start";
    return false;
  }
  // Starts empty so that the failure branch can tell whether libcurl wrote a detailed message.
  char err[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect may lead only to https, even when the first request was plain http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, err);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK) {
    error = *err ? err : curl_easy_strerror(rc);
    return false;
  }
  // libcurl reports success for any completed HTTP exchange, so a 404 gets this far and becomes
  // "HTTP 404", with the error page left in body.
  if (status < 200 || status >= 300) {
    error = "HTTP " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace engine::localization_detail
