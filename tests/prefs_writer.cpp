// The preference store under kill -9 (tools/kill-test.sh): "write" saves rounds of ten settings
// for ever, every setting of a round holding the round's number; "check" opens the store as the
// game does and says whether each setting holds its old round or the new one.
//
//   prefs_writer DIR write &  …  kill -9 $!  …  prefs_writer DIR check
#include <cstdio>
#include <string>

#include "platform/core/detail.h"
#include "platform/log.h"
#include "platform/prefs.h"

using namespace engine;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: prefs_writer DIR write|check\n");
    return 2;
  }
  const std::string dir = argv[1], mode = argv[2];
  detail::OpenLog(dir + "/log.txt", true);
  // Anything the store has to say on opening (damaged, moved aside) fails the check.
  bool said = false;
  Debug::logMessageReceived().Add([&](const std::string& msg, const std::string&, LogType) {
    if (msg.rfind("Prefs", 0) == 0) said = true;
  });
  detail::OpenPrefs(dir + "/prefs.sqlite");
  constexpr int kKeys = 10;
  auto key = [](int i) { return "round" + std::to_string(i); };
  (void)PlayerPrefs::HasKey(key(0));  // the store opens at its first use
  if (mode == "check" && said) {
    std::printf("prefs: the store did not open cleanly (see %s/log.txt)\n", dir.c_str());
    return 1;
  }
  if (mode == "write") {
    for (int round = PlayerPrefs::GetInt(key(0), 0) + 1;; ++round)
      for (int i = 0; i < kKeys; ++i) PlayerPrefs::SetInt(key(i), round);
  }
  // Written in key order: the first keys may hold the new round, the rest the old one.
  const int newest = PlayerPrefs::GetInt(key(0), 0);
  int cut = kKeys;
  for (int i = 0; i < kKeys; ++i) {
    int v = PlayerPrefs::GetInt(key(i), 0);
    if (newest > 0 && v == newest - 1 && cut == kKeys) cut = i;
    bool ok = i < cut ? v == newest : v == newest - 1;
    if (!ok) {
      std::printf("prefs: %s holds %d with round %d newest\n", key(i).c_str(), v, newest);
      return 1;
    }
  }
  // The game's own switches, saved when a finger toggles them: on or off, nothing else.
  for (const char* mode : {"soundMode", "musicMode"})
    if (int v = PlayerPrefs::GetInt(mode, 1); v != 0 && v != 1) {
      std::printf("prefs: %s holds %d\n", mode, v);
      return 1;
    }
  std::printf("prefs: round %d in %d of %d settings, the round before in the rest\n", newest, cut,
              kKeys);
  detail::ClosePrefs();
  detail::CloseLog();
  return 0;
}
