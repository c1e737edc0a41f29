// Web and images: HTTP GET in the background, reads of the game's own files, network
// reachability, Base64 and pictures decoded from downloaded bytes.
//
// The contract:
// - A request starts at once on a thread of its own and never blocks the game thread; its
//   results are filled in on the game thread, where `done` fires.
// - https only, with the server's certificate verified; plain http only to this machine
//   (127.0.0.1, localhost, [::1]), for local servers. Redirects stay on https.
// - Connect and total timeouts and a cap on the body size; a transfer that breaks one ends
//   with an error text and whatever body had arrived (none past the cap).
// - A status outside 200–299 is an error ("HTTP 500") that keeps the body it came with.
// - With the network switched off (Network::SetOffline, the --offline flag) every request to
//   a host ends at once with an error and no body; files still read.
// - Requests still running when the engine shuts down are cut off and waited for.
//
//   auto request = WebRequest::Get("https://example.org/feed?x=1");
//   co_await request->done;                          // in a timed routine: no frame is spent
//   if (request->error.empty()) Use(request->text);
//
//   auto file = WebRequest::GetPictureFile(Device::persistentDataPath() + "/mg_topBanner");
//   co_await file->done;
//   PictureRef picture = file->picture;              // none if it could not be read or decoded
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/routine.h"

namespace engine {

struct WebOptions {
  long connectTimeoutMs = 10000;
  long timeoutMs = 30000;
  std::size_t maxBody = 16 << 20;
  // Certificates of these authorities (a PEM file) are trusted instead of the system's: for a
  // server of one's own, such as a test's. The browser keeps to its own store.
  std::string caFile;
};

class WebRequest {
 public:
  /// Starts a GET (https, or http to this machine). A "file://" URL is refused: a link from a
  /// feed or a setting must not read the player's files.
  static std::shared_ptr<WebRequest> Get(std::string url, WebOptions options = {});
  /// Starts a GET whose body is decoded as a picture (PNG or JPEG) in the background too.
  static std::shared_ptr<WebRequest> GetPicture(std::string url, WebOptions options = {});
  /// Reads one of the game's own files (a cached picture) in the background, as a request
  /// whose `url` is "file://" + path.
  static std::shared_ptr<WebRequest> GetFile(const std::string& path, WebOptions options = {});
  static std::shared_ptr<WebRequest> GetPictureFile(const std::string& path,
                                                    WebOptions options = {});

  const std::string url;
  /// Fires on the game thread once the fields below hold the outcome.
  Signal done;
  bool isDone = false;
  long responseCode = 0;  // 0 when no answer came (refused, timed out, a file)
  std::string error;      // "" on success
  std::string text;       // the body
  PictureRef picture;     // GetPicture: the decoded body, or none
  /// Called on the game thread right after `done` fires (for callers that are no routine).
  std::function<void(WebRequest&)> onDone;

  explicit WebRequest(std::string u) : url(std::move(u)) {}
};

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork
};

class Network {
 public:
  /// Whether `url`'s host can be reached now: a host on this machine always can (unless
  /// switched off); any other host when some network interface besides loopback is up and has
  /// a route.
  static NetworkReachability Reachability(std::string_view url);
  /// The network as the operating system reports it (no particular host).
  static NetworkReachability internetReachability();
  /// Switches the network off for this process (or on again): nothing is reachable, and
  /// requests to hosts fail at once.
  static void SetOffline(bool offline);
  static bool offline();
  /// Makes internetReachability answer `r` for the rest of the run (nothing: ask the system
  /// again). Meant for tests.
  static void Simulate(std::optional<NetworkReachability> r);
  /// Whether the URL is http(s) to this machine.
  static bool IsLoopback(std::string_view url);
};

/// Work too slow for the game thread (parsing a download, decoding its pictures): `work` runs on
/// a thread of its own, then `result` is stored and `done` fires on the game thread. At shutdown
/// the result of unfinished work is dropped.
///
///   auto parse = RunInBackground<Feed>([body] { return Feed::Parse(body); });
///   co_await parse->done;
template <class T>
struct BackgroundTask {
  Signal done;
  std::optional<T> result;
};

namespace detail {
/// Runs `work` on a thread of its own and posts the job it returns to the game thread.
void StartWorker(std::function<std::function<void()>()> work);
}  // namespace detail

template <class T>
std::shared_ptr<BackgroundTask<T>> RunInBackground(std::function<T()> work) {
  auto task = std::make_shared<BackgroundTask<T>>();
  detail::StartWorker([task, work = std::move(work)]() -> std::function<void()> {
    auto result = std::make_shared<T>(work());
    return [task, result] {
      task->result = std::move(*result);
      task->done.Fire();
    };
  });
  return task;
}

class Base64 {
 public:
  /// The bytes of standard Base64 text ('=' padding optional, line breaks and spaces
  /// skipped), or nothing when the text holds anything else.
  static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
  static std::string Encode(const std::vector<std::uint8_t>& bytes);
};

}  // namespace engine
