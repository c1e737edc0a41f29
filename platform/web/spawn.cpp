// A page starts no programs: the desktop's helpers (xdg-open, xdg-user-dir) are simply not
// there, and the callers already handle that.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}
