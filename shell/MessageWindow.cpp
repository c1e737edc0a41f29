/*
 * Shows one text and destroys its own GameObject on close, by button or call.
 */
#include "shell/MessageWindow.h"

using namespace engine;

void MessageWindow::Awake() {
  if (_closeBtn) _closeBtn->onClick.Add([this] { Close(); });
}

void MessageWindow::Text(const std::string& text) {
  if (_mainText) _mainText->text = text;
}

void MessageWindow::Close() {
  GameObject::Destroy(&gameObject());
}
