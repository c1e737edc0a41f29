#include "shell/TextLink.h"

#include "platform/device.h"
#include "shell/Utf8.h"

using namespace engine;

void TextLink::Start() {
  if (_clicable) _clicable->ClickText.Add([this](int i) { OnClickText(i); });
}

std::string TextLink::ChangeStyle(std::string input) {
  std::u32string text = utf8::Decode(input);
  int sum = 0;
  for (;;) {
    size_t s = text.find(U"<a");
    if (s == std::u32string::npos) break;
    size_t a = text.find(U"</a>", s);
    size_t c = 4;
    if (a == std::u32string::npos) {
      a = text.find(U"< / a>", s);
      c = 6;
    }
    if (a == std::u32string::npos) break;  // an anchor never closed stays as typed
    size_t h = text.find(U"href='", s);
    if (h == std::u32string::npos) break;  // no address to open
    size_t urlEnd = text.find(U'\'', h + 6);
    if (urlEnd == std::u32string::npos) break;
    std::u32string url = text.substr(h + 6, urlEnd - (h + 6));
    size_t g = text.find(U'>', s);
    if (g > a) break;  // the opening tag never ends: no link, as typed
    size_t o = g + 1 - s;
    std::u32string linkText = text.substr(g + 1, a - (g + 1));
    _links.push_back({static_cast<int>(s) - sum, static_cast<int>(a) - sum - static_cast<int>(o),
                      utf8::Encode(url)});
    std::u32string anchor = text.substr(s, a + c - s);
    // Dark blue on the cream card (8.6:1), bold and underlined: it reads as a link to a
    // grown-up, and a pale green did not read at all.
    std::u32string styled = U"<b><u><color=#0D47A1>" + linkText + U"</color></u></b>";
    for (size_t at = text.find(anchor); at != std::u32string::npos;
         at = text.find(anchor, at + styled.size()))
      text.replace(at, anchor.size(), styled);
    // Every styled link puts 36 markup characters in front of the text behind it.
    sum += static_cast<int>(o + c + styled.size()) - static_cast<int>(anchor.size());
  }
  return utf8::Encode(text);
}

void TextLink::OnClickText(int clickIndex) {
  for (auto& link : _links)
    // `finish` lies just behind the link text: the character there is not part of the link.
    if (link.start <= clickIndex && clickIndex < link.finish) Device::OpenURL(link.url);
}
