#include "device/ButtonSaveScreenshot.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "ads/AdsController.h"
#include "device/ToastMessage.h"
#include "platform/bridge.h"
#include "platform/capture.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "shell/Extension.h"

using namespace engine;
using Velmora::Ads::AdsController;
namespace fs = std::filesystem;

void ButtonSaveScreenshot::Awake() {
  if (auto* button = GetComponent<Button>()) button->onClick.Add([this] { OnClick(); });
  requestPermission = std::make_unique<::requestPermission>();
}

void ButtonSaveScreenshot::Update() {
  if (Input::GetKeyDown(Key::F12)) OnClick();
}

void ButtonSaveScreenshot::OnClick() {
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
  // Written beside it and renamed into place: a gallery never lists half a picture.
  const fs::path file = fileFor(n);
  const fs::path part = folder / ("." + file.filename().string() + ".part");
  std::string why;
  if (!Files::WriteWhole(file.string(), androidScreen.data(), androidScreen.size(), &why,
                         part.string())) {
    Debug::LogException("Screenshot: cannot write " + file.string() + ": " + why);
    return;
  }
  DeviceBridge::ScanFile(file.string(), "image/png");
  Debug::Log("Screenshot (" + file.string() + ") saved!");
  ToastMessage().showToastOnUiThread(Extension::Localize("messageDoScreen"));
}
