// Internals shared by the platform's own source files; game code never includes this.
#pragma once
#include <charconv>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"

namespace engine {

class WebRequest;
struct EngineOptions;
struct WebOptions;
class GameObject;
namespace detail {

struct DeviceState {
  std::string lang;    // ISO code from --lang, or ""
  std::string region;  // from --region, or ""
  std::string dataDir;
  bool headless = true;
  bool storageGranted = false;  // the user answered the pictures-folder permission request
};
extern DeviceState g_device;

void OpenServices(const EngineOptions& o);
void CloseServices();
void OpenLog(const std::string& path, bool keepEverything);
/// Moves a full log (or analytics) file to "<path>.1", replacing the one there, and keeps at
/// most its last `keep` bytes (whole lines).
void RollOver(const std::string& path, long keep);
void CloseLog();
/// Names the store; it opens (checked, moved aside when damaged) at its first use. With
/// `holdFresh`, a store made here keeps its writes in one transaction
/// until SettlePrefs: a first start writes its first-run values before its window shows, and one
/// sync after the first frame beats a sync for each of them.
void OpenPrefs(const std::string& path, bool holdFresh = false);
/// Makes held writes durable; from then on each write is again durable when it returns.
void SettlePrefs();
/// The page's store as text, {"soundMode": {"kind": "int", "value": "0"}, …}: its well-formed
/// entries, or nullopt when the text is no such object (damaged).
struct PrefEntry {
  std::string kind, value;
};
using PrefsDoc = std::map<std::string, PrefEntry, std::less<>>;
std::optional<PrefsDoc> ReadPrefsDoc(std::string_view text);
std::string WritePrefsDoc(const PrefsDoc& prefs);
/// Settles, then closes.
void ClosePrefs();
void OpenAnalytics(const std::string& path);
void CloseAnalytics();
std::string DefaultDataDir();
/// Web requests: allowed from OpenWeb on; CloseWeb cuts off the running ones and waits for them.
void OpenWeb();
/// Starts a GET in the build's web backend (libcurl on the desktop, fetch in a page); `picture`
/// decodes the body, `local` reads a "file://" URL of the game's own.
void StartRequest(std::shared_ptr<WebRequest> request, WebOptions options, bool picture,
                  bool local);
void CloseWeb();
/// A stored integer read whole: "1abc", " 1" or "" are no number at all.
inline bool WholeInt(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
ClipRef DecodeClip(const std::string& file, const std::string& path);
/// A sound file's length in seconds from its headers (Ogg Vorbis or Opus, WAV), or none when
/// they cannot be read.
std::optional<double> ClipSeconds(std::string_view file);
/// Opens the sound device (silent if nothing opened it yet): SDL's audio start-up must not run
/// while other threads decode pictures.
void EnsureAudioOpen();
/// SDL_image and SDL_mixer are not safe to run side by side: pictures decode under a shared
/// lock (in parallel with each other), sounds under the exclusive one.
std::shared_mutex& DecodeMutex();
/// Folders changed under the assets (a picture pack arrived in a web page): list them afresh.
void ForgetListings();
/// What the system shows over the game (the toast): screenshots leave it out.
std::vector<Ref<GameObject>>& SystemOverlays();

/// One GET's answer as the game takes it: its status, its error text ("" when it succeeded)
/// and its body.
struct HttpAnswer {
  long status = 0;
  std::string error, body;
};
/// A GET to the server listening on the Unix socket `socket` (a file), its answer read as every
/// request's answer is: for the HTTP answer's fuzz target, which reaches no network.
HttpAnswer GetOverUnixSocket(const std::string& url, const std::string& socket,
                             const WebOptions& options);
/// What a "file://" URL handed to WebRequest::Get gets: files are read only for callers that
/// ask for one of the game's own (GetFile), never for a link from a feed or a setting.
inline constexpr const char* kFileRefused =
    "refused: file:// is only for the game's own files (WebRequest::GetFile)";
/// A "file://" URL's file read whole into `body`, for both web backends: false and a reason
/// when it cannot be opened or read, or is larger than `maxBody` bytes.
bool ReadUrlFile(const std::string& url, std::size_t maxBody, std::string& body,
                 std::string& error);

}  // namespace detail
}  // namespace engine
