#include "shell/MainMenuController.h"

#include <algorithm>
#include <utility>

#include "ads/AdsController.h"
#include "platform/assets.h"
#include "platform/input.h"
#include "platform/time.h"
#include "shell/ExitWindow.h"
#include "shell/GlobalController.h"
#include "shell/MessageWindow.h"
#include "shell/MusicSoundController.h"
#include "shell/PackFolders.h"

using namespace engine;
using namespace Velmora::Ads;

Ref<MainMenuController> MainMenuController::current;

void MainMenuController::Start() {
  current = this;
  if (auto* gc = GlobalController::current.get()) {
    gc->SetText(_calculatePanelText, "CallsText", false);
    gc->SetText(_privacyText, "Privacy", false);
    gc->SetText(_moregameText, "MoreGamesText", true);
    gc->SetText(CallsText, "CallsText", false);
    gc->SetText(CongratulationText, "CongratulationText", false);
    gc->SetText(LoadingText, "LoadingText", true);
    gc->SetText(_titleText, "MenuTitle", true);
  }
  // "Well done!" greets a child coming back from a finished board, not one who has just
  // started or left a board half done.
  bool played = std::exchange(boardFinished, false);
  if (CongratulationText) CongratulationText->gameObject().SetActive(played);
  if (_titleText) _titleText->gameObject().SetActive(!played);
  if (auto* sound = MusicSoundController::current.get()) sound->PlayGameBackgroundMusic("DarkRed");
  // In a web page the packs come behind the menu, one after another.
  Assets::FetchPacksInBackground();
  bannerLoaded_ = AdsController::OnLoadBanner->Add([this] { OnLoadBanner(); });
  if (auto* gc = GlobalController::current.get()) {
    if (AdsController::IsExistBanner(Ads::AdMob, BannerPos::top))
      gc->ShowBanner();
    else
      gc->HideBanner();
    gc->ShowInterstitial();
  }
}

void MainMenuController::Update() {
  if (!Input::GetKeyDown(Key::Escape)) return;
  // The key belongs to a full-screen ad while one is up, not to the menu hidden behind it.
  if (AdsController::IsFullScreenUp()) return;
  if (exitWindow && exitWindow->activeSelf()) {
    if (auto* exit = exitWindow->GetComponent<ExitWindow>()) exit->ClickClose();  // stay
    return;
  }
  OpenExitWindow();
}

void MainMenuController::OnDestroy() {
  AdsController::OnLoadBanner->Remove(bannerLoaded_);
}

void MainMenuController::Play(const std::string& packName, bool bell) {
  globalPackName = packName;
  if (LoadingPanel) {
    LoadingPanel->SetActive(true);
    LoadingPanel->SetAsLastSibling();  // over any window still open
  }
  auto openBoard = [] { SceneManager::LoadScene(2); };
  auto* sound = MusicSoundController::current.get();
  if (!bell || !sound) return openBoard();
  // The bell rings for a second: the board's pictures decode meanwhile. Without sound the
  // board opens at once and decodes its own: decoded here too, every picture was decoded
  // twice at the same time, on the same cores.
  if (sound->GetSoundMode() == 1) DecodePack(packName);
  sound->PlayLoadSound(openBoard);
}

void MainMenuController::DecodePack(const std::string& packName) {
  auto* gc = GlobalController::current.get();
  if (!gc) return;
  // A background and a few boards' worth of pictures (three boards of six at most): every
  // picture of a shipped pack, but not thousands of a huge one. The other backgrounds (8 MB
  // each at full size) decode once the board is up and the menu's pictures have gone: decoded
  // here, beside the menu and its loading panel, they made the game's largest moment.
  constexpr size_t kPicturesAhead = 18;
  auto paths = Assets::ListPictures(PackFolders::Backgrounds(packName, gc->backgroundsImagesPath));
  paths.resize(std::min<size_t>(paths.size(), 1));
  auto items = Assets::ListPictures(PackFolders::Items(packName, gc->itemsImagesPath));
  items.resize(std::min(items.size(), kPicturesAhead));
  paths.insert(paths.end(), items.begin(), items.end());
  Assets::PrefetchPathsInBackground(std::move(paths));
}

void MainMenuController::OnLoadBanner() {
  if (!AdsController::IsExistBanner(Ads::AdMob, BannerPos::top)) return;
  if (auto* gc = GlobalController::current.get()) gc->ShowBanner();
}

void MainMenuController::InternetNOtFoun(const std::string& key) {
  if (!_messageWindow) return;
  auto& window = GameObject::Instantiate(_messageWindow, &gameObject());
  if (auto* message = window.GetComponent<MessageWindow>())
    if (auto* gc = GlobalController::current.get()) message->Text(gc->GetText(key));
}

void MainMenuController::ReloadScene() {
  if (auto* gc = GlobalController::current.get()) gc->ReloadScene();
}

void MainMenuController::OpenKickStarterGameURL() {
  if (auto* gc = GlobalController::current.get()) gc->OpenKickStarterGameURL();
}

void MainMenuController::PlayPickSound() {
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
}

void MainMenuController::Showbanner() {
  if (auto* gc = GlobalController::current.get()) gc->ShowBanner();
}

void MainMenuController::OpenExitWindow() {
  if (!Application::canQuit() || !exitWindow || exitWindow->activeSelf()) return;
  // A board is on its way: the question would only sit over the loading panel.
  if (LoadingPanel && LoadingPanel->activeSelf()) return;
  exitWindow->SetActive(true);
  exitWindow->SetAsLastSibling();
  PlayPickSound();
}
