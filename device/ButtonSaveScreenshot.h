// A button that saves the whole screen into the picture gallery as Name + number + ".png"
// (ShadowMatch0.png, ShadowMatch1.png, …) in the folder Name of the shared pictures folder,
// and says so with a toast. The banner is hidden for the captured frame. F12 presses it too.
//
// A child's taps come fast: one picture per kSecondsBetween (kPageSecondsBetween in a page,
// where each is a download), the rest do nothing. The folder keeps the newest kMostPictures
// (and at most kMostBytes); older ones go first. A disk with less room than the picture and
// kKeepFree to spare saves nothing and says so: the settings need that room more.
//
//   auto& shot = GameObject::Create("ButtonSaveScreenshot", &canvas);
//   shot.AddComponent<Image>().picture = Assets::LoadPicture("Textures/UI/Camera");
//   shot.AddComponent<Button>();
//   shot.AddComponent<ButtonSaveScreenshot>().Name = "ShadowMatch";
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/requestPermission.h"
#include "platform/routine.h"
#include "platform/scene.h"

class ButtonSaveScreenshot : public engine::Component {
 public:
  std::string Name = "ShadowMatch";
  std::string NameSaveIndex = "IndexScreenshot";

  static constexpr double kSecondsBetween = 2;
  static constexpr double kPageSecondsBetween = 3;
  static constexpr int kMostPictures = 200;
  static constexpr std::uintmax_t kMostBytes = 100u << 20;
  static constexpr std::uintmax_t kKeepFree = 16u << 20;
  /// Made at creation; the capture flow asks through the platform instead.
  std::unique_ptr<::requestPermission> requestPermission;
  /// PNG bytes of the last capture.
  std::vector<std::uint8_t> androidScreen;

  void Awake() override;
  /// F12 on a desktop keyboard does what a press of the button does.
  void Update() override;
  /// Captures the screen at the end of this frame, then saves it.
  void OnClick();

 private:
  engine::Routine CaptureScreen(std::function<void()> continuation);
  void AfterCapture();
  void Save();
  /// The oldest of the game's own pictures removed until the folder is within bounds.
  void KeepFolderSmall(const std::filesystem::path& folder);
};
