// A server's answer to the game's GET (status line, headers, body), as libcurl reads it for the
// game and the game takes it: a status outside 2xx is an error, a body past its cap is dropped.
// The server is a thread of this process on a Unix socket, so no network is reached.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "fuzz/fuzz.h"
#include "platform/core/detail.h"
#include "platform/web.h"

namespace {
int Listening(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (fd < 0 || path.size() >= sizeof addr.sun_path) __builtin_trap();
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0)
    __builtin_trap();
  return fd;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  static const std::string path = ScratchFile("server", nullptr, 0);
  static const int listening = Listening(path);
  // The server: reads the request's head, answers with the input, and reads on to the end.
  std::thread server([&] {
    int c = accept(listening, nullptr, nullptr);
    if (c < 0) return;
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = read(c, buf, sizeof buf);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    for (size_t at = 0; at < size;) {
      ssize_t n = write(c, data + at, size - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    shutdown(c, SHUT_WR);
    while (read(c, buf, sizeof buf) > 0) {
    }
    close(c);
  });
  engine::WebOptions o;
  o.connectTimeoutMs = 2000;
  o.timeoutMs = 2000;
  o.maxBody = 2048;  // small, so the cap is reached too
  auto answer = engine::detail::GetOverUnixSocket("http://127.0.0.1/velmoraBanner/", path, o);
  server.join();
  // What the game relies on: success means a 2xx status, and a body within its cap.
  if (answer.error.empty() && (answer.status < 200 || answer.status >= 300)) __builtin_trap();
  if (answer.body.size() > o.maxBody) __builtin_trap();
  return 0;
}
