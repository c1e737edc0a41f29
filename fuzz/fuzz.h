// What every fuzz target shares: the log kept quiet (a rejected input is logged, and writing
// each line would be most of the time spent), and the input as text.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     Quiet();
//     ReadTheThing(Text(data, size));
//     return 0;
//   }
//
// A reader of the preferences or the data dir runs inside one headless run of the game for
// the whole process (`OneRun()`), its data dir a fresh folder in memory where the system has
// one, so a durable write costs little.
#pragma once
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

inline void Quiet() {
  static bool once = (engine::Debug::SetFilter(engine::LogType::Exception), true);
  (void)once;
}

inline std::string Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The one run of this process (made on first use, never torn down: the fuzzer ends the
/// process), with the log as quiet as Quiet() makes it; its data dir is removed at exit.
inline engine::Engine& OneRun() {
  static engine::Engine* run = [] {
    namespace fs = std::filesystem;
    std::string pattern =
        (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
        "shadow-match-fuzz-XXXXXX";
    static std::string dir = mkdtemp(pattern.data()) ? pattern : "";
    if (dir.empty()) __builtin_trap();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
    engine::EngineOptions o;
    o.dataDir = dir;
    o.seed = 1;
    o.draw = false;
    auto* engine = new engine::Engine(o);
    engine::Debug::SetFilter(engine::LogType::Exception);  // opening the log let everything in
    return engine;
  }();
  return *run;
}

/// A file of the input's bytes in a scratch folder of this process (in memory where the
/// system has one), named `name`; its path.
inline std::string ScratchFile(const std::string& name, const std::uint8_t* data,
                               std::size_t size) {
  namespace fs = std::filesystem;
  // Never destroyed: the removal at exit runs after every static's destructor may have.
  static const std::string& dir = *[] {
    auto* made = new std::string(
        ((fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
         "shadow-match-fuzz-file-XXXXXX")
            .string());
    if (!mkdtemp(made->data())) __builtin_trap();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
    return made;
  }();
  const std::string path = dir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    // A clean-up of the scratch area by something else: the folder is made again.
    std::error_code ec;
    fs::create_directories(dir, ec);
    f = std::fopen(path.c_str(), "wb");
  }
  if (!f) __builtin_trap();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}
