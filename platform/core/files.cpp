/*
 * Replaces a file as a whole, so that a failed save does not spoil the old content. The bytes go
 * to a temporary file, which is synced, closed and only then renamed over the target. A failure
 * before the rename takes effect removes the temporary file and leaves the target alone.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {

bool Files::WriteWhole(const std::string& path, const void* data, std::size_t size,
                       std::string* why, const std::string& given) {
  // A given name must be another file on the same filesystem as path, since rename cannot cross
  // filesystems.
  const std::string temp = given.empty() ? path + ".part" : given;
  auto fail = [&](const char* step) {
    if (why)
      *why = std::string(step) + ": " + std::error_code(errno, std::generic_category()).message();
    std::remove(temp.c_str());
    return false;
  };
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create");
  // write may take fewer bytes than asked, so each round goes on from what was taken.
  for (std::size_t at = 0; at < size;) {
    const ssize_t n = ::write(fd, static_cast<const char*>(data) + at, size - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // close may overwrite errno, which fail reads for its message.
      const int err = errno;
      ::close(fd);
      errno = err;
      return fail("cannot write");
    }
    at += static_cast<std::size_t>(n);
  }
  // On disk before it takes the old file's name: otherwise a power cut may leave the new name
  // on an empty file.
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return fail("cannot sync");
  }
  if (::close(fd) != 0) return fail("cannot write");
  if (std::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot rename");
  SyncFolderOf(path);  // and the rename itself on disk
  return true;
}

void Files::SyncFolderOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  if (int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
    ::fsync(d);
    ::close(d);
  }
}

}  // namespace engine
