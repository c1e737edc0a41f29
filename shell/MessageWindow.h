// A one-text message with a close control; made from a template, gone when closed.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

class MessageWindow : public engine::Component {
 public:
  engine::Text* _mainText = nullptr;
  engine::Button* _closeBtn = nullptr;

  void Awake() override;
  /// Sets the message.
  void Text(const std::string& text);
  void Close();
};
