// The main menu: labels, music, banner calls, and the start of a chosen pack.
#pragma once
#include <string>

#include "platform/callback.h"
#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"

class MainMenuController : public engine::Component {
 public:
  static engine::Ref<MainMenuController> current;
  /// The chosen pack. Static, so the board still reads it after the menu scene is gone.
  static inline std::string globalPackName;
  /// A board was finished since the menu last showed: the menu says "Well done!" once.
  static inline bool boardFinished = false;

  engine::GameObject* LoadingPanel = nullptr;
  engine::Text* CallsText = nullptr;
  engine::Text* CongratulationText = nullptr;
  engine::Text* LoadingText = nullptr;
  engine::Text* _calculatePanelText = nullptr;
  engine::Text* _moregameText = nullptr;
  engine::Text* _privacyText = nullptr;
  /// The menu's title ("MenuTitle"), shown instead of the congratulation unless a board has
  /// just been finished.
  engine::Text* _titleText = nullptr;
  engine::ObjectTemplate _messageWindow;
  /// The pack whose card was pressed last while the pack was still on its way: its board
  /// opens when it arrives.
  std::string awaitedPack;
  /// The quit question; Escape and the menu's quit control open it.
  engine::GameObject* exitWindow = nullptr;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Opens the pack's board, after the loading bell unless it has rung already.
  void Play(const std::string& packName, bool bell = true);
  /// Decodes the pack's pictures ahead of its board (in the background where it can).
  static void DecodePack(const std::string& packName);
  void OnLoadBanner();
  /// The message window with the text of `key` (no network, or a pack the server refused).
  void InternetNOtFoun(const std::string& key = "internetNotFound");
  void ReloadScene();
  void OpenKickStarterGameURL();
  void PlayPickSound();
  void Showbanner();
  void OpenExitWindow();

 private:
  engine::Multicast<>::Id bannerLoaded_ = 0;  // OnLoadBanner's subscription to the mediation
};
