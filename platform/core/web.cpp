/*
 * Creates web requests, tells whether the network can be reached, and converts Base64. Each
 * factory wraps a URL in a shared WebRequest, hands it to detail::StartRequest with a picture and
 * a local flag, and returns it while the answer is still to come. Reachability rests on per-run
 * state: an offline switch, which the fetching code consults too, and a simulated value.
 */
#include "platform/web.h"

#include <atomic>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/detail.h"
#include "platform/core/system.h"
#include "platform/per_run.h"

namespace engine {

namespace {
// Per run: a test that switched the network off leaves it on for the next.
PerRun<std::atomic<bool>> g_offline;
// Empty means no simulation, so the system's own answer is used.
PerRun<std::optional<NetworkReachability>> g_simulated;

}  // namespace

bool Network::IsLoopback(std::string_view url) {
  std::string_view rest;
  if (url.rfind("http://", 0) == 0)
    rest = url.substr(7);
  else if (url.rfind("https://", 0) == 0)
    rest = url.substr(8);
  else
    return false;
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;  // a user part hides the host
  std::string_view host;
  if (authority.rfind('[', 0) == 0) {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    authority.remove_prefix(close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
    authority.remove_prefix(host.size());
  }
  // Only the bracket branch can fail here: "[::1]x" leaves "x", while the other branch leaves
  // nothing or text starting with a colon.
  if (!authority.empty() && authority[0] != ':') return false;
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

bool detail::ReadUrlFile(const std::string& url, std::size_t maxBody, std::string& body,
                         std::string& error) {
  std::string path = url.substr(7);  // after "file://"
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  auto size = static_cast<std::size_t>(f.tellg());
  if (size > maxBody) {
    error = path + " is larger than " + std::to_string(maxBody) + " bytes";
    return false;
  }
  body.resize(size);
  f.seekg(0);
  if (!f.read(body.data(), static_cast<std::streamsize>(size))) {
    body.clear();
    error = "cannot read " + path;
    return false;
  }
  return true;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url, WebOptions options) {
  auto request = std::make_shared<WebRequest>(std::move(url));
  detail::StartRequest(request, options, false, false);
  return request;
}

std::shared_ptr<WebRequest> WebRequest::GetPicture(std::string url, WebOptions options) {
  auto request = std::make_shared<WebRequest>(std::move(url));
  detail::StartRequest(request, options, true, false);
  return request;
}

std::shared_ptr<WebRequest> WebRequest::GetFile(const std::string& path, WebOptions options) {
  auto request = std::make_shared<WebRequest>("file://" + path);
  detail::StartRequest(request, options, false, true);
  return request;
}

std::shared_ptr<WebRequest> WebRequest::GetPictureFile(const std::string& path,
                                                       WebOptions options) {
  auto request = std::make_shared<WebRequest>("file://" + path);
  detail::StartRequest(request, options, true, true);
  return request;
}

NetworkReachability Network::internetReachability() {
  if (offline()) return NetworkReachability::NotReachable;
  // A simulated value replaces the system's answer, but the offline switch above outranks it.
  if (auto& s = *g_simulated) return *s;
  return SystemReachability();
}

NetworkReachability Network::Reachability(std::string_view url) {
  if (offline()) return NetworkReachability::NotReachable;
  // This machine is reachable without a network, so a simulated NotReachable does not apply to it.
  if (IsLoopback(url)) return NetworkReachability::ReachableViaLocalAreaNetwork;
  return internetReachability();
}

void Network::SetOffline(bool off) {
  *g_offline = off;
}
bool Network::offline() {
  return *g_offline;
}
void Network::Simulate(std::optional<NetworkReachability> r) {
  *g_simulated = r;
}

namespace {
int Sextet(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

// Gathers six bits per character in acc and emits a byte once eight are there. "TQ==" gives 19 and
// 16: acc is 1232 with 12 bits, so 1232 >> 4 = 77 is emitted and 4 bits stay over. Missing padding
// is accepted, and empty text yields an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t acc = 0;
  int bits = 0, padding = 0;
  for (unsigned char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int v = Sextet(c);
    if (v < 0 || padding > 0) return std::nullopt;  // a stray character, or data after '='
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }
  // Six bits left over cannot end a byte; neither can more padding than a group allows.
  if (bits >= 6 || padding > 2) return std::nullopt;
  return out;
}

// Takes three bytes as one 24-bit number and writes four characters, with '=' where a byte is
// absent. The single byte 77 gives indexes 19 and 16, hence "TQ==".
std::string Base64::Encode(const std::vector<std::uint8_t>& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = bytes[i] << 16;
    if (i + 1 < bytes.size()) n |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

}  // namespace engine
