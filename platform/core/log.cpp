#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "platform/core/detail.h"

namespace engine {

namespace {
std::mutex g_mutex;
LogType g_filter = LogType::Log;
bool g_keepAll = false;
std::FILE* g_file = nullptr;
std::string g_path;
long g_size = 0;  // bytes in log.txt so far
// A message is kept to its first few thousand bytes and log.txt to a couple of megabytes (the
// one before it kept as log.txt.1): a huge name in a damaged pack, or a fault repeating every
// frame, cannot fill the disk.
constexpr size_t kMaxMessage = 4000;
constexpr long kMaxFile = 2 << 20;

std::string Capped(std::string_view msg) {
  if (msg.size() <= kMaxMessage) return std::string(msg);
  size_t cut = kMaxMessage;
  while (cut > 0 && (static_cast<unsigned char>(msg[cut]) & 0xC0) == 0x80) --cut;  // whole letters
  return std::string(msg.substr(0, cut)) + "... (" + std::to_string(msg.size() - cut) +
         " more bytes)";
}

// Control characters shown as escapes: a line break in a link or a name from outside cannot
// make a log line look like two, nor an ESC sequence reach the terminal.
std::string Escaped(std::string text) {
  auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  if (std::none_of(text.begin(), text.end(), control)) return text;
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (!control(c)) {
      out += c;
      continue;
    }
    static const char kHex[] = "0123456789abcdef";
    const auto b = static_cast<unsigned char>(c);
    out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : "";
    if (c != '\n' && c != '\t' && c != '\r') out += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
  }
  return out;
}

void Rotate() {
  std::fclose(g_file);
  detail::RollOver(g_path, kMaxFile);
  g_file = std::fopen(g_path.c_str(), "a");
  g_size = 0;
}
Multicast<const std::string&, const std::string&, LogType>* g_callback = nullptr;
}  // namespace

namespace detail {
void RollOver(const std::string& path, long keep) {
  const std::string old = path + ".1";
  std::FILE* in = std::fopen(path.c_str(), "rb");
  long size = in && std::fseek(in, 0, SEEK_END) == 0 ? std::ftell(in) : -1;
  if (!in || size <= keep) {
    if (in) std::fclose(in);
    std::rename(path.c_str(), old.c_str());
    return;
  }
  // A file left far larger (by an older game, or another program): only its last lines are
  // kept, from the first whole line on.
  std::string tail(static_cast<size_t>(keep), '\0');
  std::fseek(in, size - keep, SEEK_SET);
  tail.resize(std::fread(tail.data(), 1, tail.size(), in));
  std::fclose(in);
  if (size_t nl = tail.find('\n'); nl != std::string::npos) tail.erase(0, nl + 1);
  const std::string part = old + ".part";
  std::FILE* out = std::fopen(part.c_str(), "wb");
  bool ok = out && std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
  if (out) ok = std::fclose(out) == 0 && ok;
  if (ok && std::rename(part.c_str(), old.c_str()) == 0) {
    std::remove(path.c_str());
  } else {
    std::remove(part.c_str());
    std::remove(path.c_str());  // still not kept whole: it would only grow
  }
}

void OpenLog(const std::string& path, bool keepEverything) {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = std::fopen(path.c_str(), "a");
  g_path = path;
  g_size = g_file && std::fseek(g_file, 0, SEEK_END) == 0 ? std::ftell(g_file) : 0;
  g_filter = LogType::Log;
  g_keepAll = keepEverything;
}
void CloseLog() {
  std::lock_guard lock(g_mutex);
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  delete g_callback;
  g_callback = nullptr;
}
}  // namespace detail

const char* Debug::TypeName(LogType t) {
  switch (t) {
    case LogType::Log:
      return "log";
    case LogType::Warning:
      return "warning";
    case LogType::Assert:
      return "assert";
    case LogType::Error:
      return "error";
    case LogType::Exception:
      return "exception";
  }
  return "log";
}

void Debug::Write(LogType type, std::string_view msg) {
  const std::string text = Capped(msg);
  {
    std::lock_guard lock(g_mutex);
    if (!g_keepAll && static_cast<int>(type) < static_cast<int>(g_filter)) return;
    std::string line = std::string("[") + TypeName(type) + "] " + Escaped(text) + "\n";
    std::cerr << line;
    if (g_file && g_size > 0 && g_size + static_cast<long>(line.size()) > kMaxFile) Rotate();
    if (g_file) {
      std::fputs(line.c_str(), g_file);
      std::fflush(g_file);
      g_size += static_cast<long>(line.size());
    }
  }
  if (g_callback) g_callback->Invoke(text, std::string(), type);
}

void Debug::Log(std::string_view m) {
  Write(LogType::Log, m);
}
void Debug::LogWarning(std::string_view m) {
  Write(LogType::Warning, m);
}
void Debug::LogError(std::string_view m) {
  Write(LogType::Error, m);
}
void Debug::LogAssert(std::string_view m) {
  Write(LogType::Assert, m);
}
void Debug::LogException(std::string_view m) {
  Write(LogType::Exception, m);
}
void Debug::SetFilter(LogType least) {
  std::lock_guard lock(g_mutex);
  g_filter = least;
}
LogType Debug::filter() {
  std::lock_guard lock(g_mutex);
  return g_filter;
}
void Debug::KeepEverything(bool keep) {
  std::lock_guard lock(g_mutex);
  g_keepAll = keep;
}
bool Debug::keepsEverything() {
  std::lock_guard lock(g_mutex);
  return g_keepAll;
}

Multicast<const std::string&, const std::string&, LogType>& Debug::logMessageReceived() {
  if (!g_callback) g_callback = new Multicast<const std::string&, const std::string&, LogType>();
  return *g_callback;
}

}  // namespace engine
