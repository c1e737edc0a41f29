// Turns <a href='…'>…</a> inside a label's text into highlighted links and opens the one the
// child (or parent) touches.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"
#include "shell/ClickableText.h"

class TextLink : public engine::Component {
 public:
  struct Link {
    int start = 0;   // first character of the link text, in the text without markup
    int finish = 0;  // just behind the link text
    std::string url;
  };

  std::vector<Link> _links;
  ClickableText* _clicable = nullptr;

  void Start() override;
  /// Records the anchors of `text` as links and returns the text to show.
  std::string ChangeStyle(std::string text);
  void OnClickText(int clickIndex);
};
