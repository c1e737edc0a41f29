// A damaged preference file: any bytes found as prefs.sqlite when the game starts. It is opened
// (and moved aside when damaged), read and written, as at a start of the game.
#include <filesystem>

#include "fuzz/fuzz.h"
#include "platform/core/detail.h"
#include "platform/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  Quiet();
  const std::string file = ScratchFile("prefs.sqlite", data, size);
  const fs::path dir = fs::path(file).parent_path();
  engine::detail::OpenPrefs(file);
  (void)engine::PlayerPrefs::GetInt("soundMode", 1);
  (void)engine::PlayerPrefs::GetString("OrderAds");
  (void)engine::PlayerPrefs::GetFloat("volume", 1);
  engine::PlayerPrefs::SetInt("musicMode", 0);
  (void)engine::PlayerPrefs::GetInt("musicMode", 7);
  engine::detail::ClosePrefs();
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
  return 0;
}
