// A short system message over the game ("Screenshot saved to your gallery").
//
//   ToastMessage().showToastOnUiThread(Extension::Localize("messageDoScreen"));
#pragma once
#include <string>

class ToastMessage {
 public:
  /// Shows `text` for a short while; handed to the system's own thread, so it appears after
  /// the call returns. An empty text shows nothing.
  void showToastOnUiThread(const std::string& text);
};
