#include "device/ButtonSaveScreenshot.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "ads/AdsController.h"
#include "device/ToastMessage.h"
#include "platform/bridge.h"
#include "platform/browser.h"
#include "platform/capture.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "shell/Extension.h"
#include "shell/GlobalController.h"

using namespace engine;
using Velmora::Ads::AdsController;
namespace fs = std::filesystem;

namespace {
// The last picture taken, on the real-time clock of the run that the global controller lives
// for (boards come and go; a new run starts afresh).
struct LastShot {
  Ref<GlobalController> run;
  double at = -std::numeric_limits<double>::infinity();
} g_lastShot;
}  // namespace

void ButtonSaveScreenshot::Awake() {
  if (auto* button = GetComponent<Button>()) button->onClick.Add([this] { OnClick(); });
  requestPermission = std::make_unique<::requestPermission>();
}

void ButtonSaveScreenshot::Update() {
  if (Input::GetKeyDown(Key::F12)) OnClick();
}

void ButtonSaveScreenshot::OnClick() {
  const double now = Time::realtimeSinceStartup();
  const double between = Browser::present() ? kPageSecondsBetween : kSecondsBetween;
  if (g_lastShot.run == GlobalController::current.get() && now >= g_lastShot.at &&
      now - g_lastShot.at < between)
    return;
  g_lastShot = {GlobalController::current, now};
  Debug::Log("ScreeShot to Android start.");
  // The top banner is asked for and at once every banner hidden: none is in the picture.
  AdsController::ShowBanner();
  AdsController::HideBanner();
  StartCoroutine(CaptureScreen([this] { AfterCapture(); }));
  Debug::Log("ScreeShot to Android complite.");
}

Routine ButtonSaveScreenshot::CaptureScreen(std::function<void()> continuation) {
  co_await WaitForEndOfFrame();
  androidScreen.clear();
  if (auto screen = ScreenCapture::ReadScreenPixels())
    androidScreen = ScreenCapture::EncodeToPNG(*screen);
  continuation();
}

void ButtonSaveScreenshot::AfterCapture() {
  AdsController::ShowBanner();
  // A capture that produced no picture saves nothing (and spends no number).
  if (androidScreen.empty()) {
    Debug::LogError("Screenshot: the screen could not be read");
    return;
  }
  if (DeviceBridge::HasPermission(DeviceBridge::kWriteExternalStorage)) {
    Save();
    return;
  }
  // The system's dialog answers later; this capture is dropped and the next click starts over.
  DeviceBridge::RequestPermission(DeviceBridge::kWriteExternalStorage, 1024);
  if (DeviceBridge::HasPermission(DeviceBridge::kWriteExternalStorage)) {
    Save();
    Debug::Log("Permission OnAllow!");
  }
}

void ButtonSaveScreenshot::Save() {
  const fs::path folder = fs::path(DeviceBridge::picturesDirectory()) / Name;
  auto fileFor = [&](int n) { return folder / (Name + std::to_string(n) + ".png"); };
  // The number only grows; after the preferences were cleared it would start again at 0, so
  // numbers whose picture is still there are skipped rather than overwritten.
  // A stored number outside 0 … INT_MAX − 1 is damaged: the count starts again from the
  // first free number.
  int n = PlayerPrefs::GetInt(NameSaveIndex, 0);
  if (n < 0 || n == INT_MAX) n = 0;
  std::error_code ec;
  while (n < INT_MAX - 1 && fs::exists(fileFor(n), ec)) ++n;
  if (fs::exists(fileFor(n), ec)) {
    Debug::LogException("Screenshot: every number is taken in " + folder.string());
    return;
  }
  PlayerPrefs::SetInt(NameSaveIndex, n + 1);

  fs::create_directories(folder, ec);
  if (ec) {
    Debug::LogException("Screenshot: cannot create " + folder.string() + ": " + ec.message());
    return;
  }
  const fs::path file = fileFor(n);
  const fs::space_info room = fs::space(folder, ec);
  if (!ec && room.available < androidScreen.size() + kKeepFree) {
    Debug::LogException("Screenshot: no room for " + file.string() + " (" +
                        std::to_string(room.available >> 20) + " MB free)");
    ToastMessage().showToastOnUiThread(Extension::Localize("messageScreenNoRoom"));
    return;
  }
  // Written beside it and renamed into place: a gallery never lists half a picture.
  const fs::path part = folder / ("." + file.filename().string() + ".part");
  std::string why;
  if (!Files::WriteWhole(file.string(), androidScreen.data(), androidScreen.size(), &why,
                         part.string())) {
    Debug::LogException("Screenshot: cannot write " + file.string() + ": " + why);
    ToastMessage().showToastOnUiThread(Extension::Localize("messageScreenNoRoom"));
    return;
  }
  KeepFolderSmall(folder);
  DeviceBridge::ScanFile(file.string(), "image/png");
  Debug::Log("Screenshot (" + file.string() + ") saved!");
  // A page has no gallery: the picture arrives as a download.
  ToastMessage().showToastOnUiThread(
      Extension::Localize(Browser::present() ? "messageDoScreenDownload" : "messageDoScreen"));
}

void ButtonSaveScreenshot::KeepFolderSmall(const fs::path& folder) {
  struct Picture {
    fs::file_time_type at;
    long long n;
    std::uintmax_t bytes;
    fs::path path;
  };
  std::vector<Picture> pictures;
  std::uintmax_t bytes = 0;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec)) {
    // Only the game's own pictures, by their names: whatever else is there is the user's.
    const std::string name = e.path().filename().string();
    if (name.size() <= Name.size() + 4 || name.rfind(Name, 0) != 0 ||
        name.substr(name.size() - 4) != ".png")
      continue;
    const std::string digits = name.substr(Name.size(), name.size() - Name.size() - 4);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 10) continue;
    std::error_code one;
    if (!e.is_regular_file(one)) continue;
    Picture p{e.last_write_time(one), std::stoll(digits), e.file_size(one), e.path()};
    if (one) continue;
    bytes += p.bytes;
    pictures.push_back(std::move(p));
  }
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
    return a.at != b.at ? a.at < b.at : a.n < b.n;
  });
  for (size_t i = 0;
       i + 1 < pictures.size() &&
       (pictures.size() - i > static_cast<size_t>(kMostPictures) || bytes > kMostBytes);
       ++i) {
    if (fs::remove(pictures[i].path, ec)) bytes -= pictures[i].bytes;
  }
}
