/*
 * Connects both buttons and fills the labels once in Awake, then chooses the "no" button's picture
 * again each time the window is enabled.
 */
#include "shell/ExitWindow.h"

#include "platform/time.h"
#include "shell/GlobalController.h"

using namespace engine;

void ExitWindow::Awake() {
  if (_buttonYes) _buttonYes->onClick.Add([this] { ClickExit(); });
  if (_buttonNo) _buttonNo->onClick.Add([this] { ClickClose(); });
  if (auto* gc = GlobalController::current.get()) {
    gc->SetText(_main, "needExit", false);
    gc->SetText(_leaveText, "Leave", false);
  }
}

void ExitWindow::OnEnable() {
  const bool resting = restScreen && restScreen->activeInHierarchy();
  // A picture that is not set leaves the button's face as it was.
  if (auto* face = _buttonNo ? _buttonNo->GetComponent<Image>() : nullptr)
    if (auto& picture = resting ? restPicture : stayPicture) face->picture = picture;
}

void ExitWindow::ClickExit() {
  Application::Quit();
}

void ExitWindow::ClickClose() {
  gameObject().SetActive(false);
}
