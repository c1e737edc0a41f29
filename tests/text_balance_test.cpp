// Every window's words, laid out with the real fonts in all six languages: a text of several
// lines never leaves one word alone on its last line.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>

#include "platform/headless/harness.h"
#include "platform/sdl/frontend.h"
#include "platform/text_layout.h"
#include "platform/ui.h"
#include "shell/MainMenuController.h"
#include "tests/game_steps.h"

using namespace engine;

namespace {

// The words (runs holding a letter or digit) on a label's last line, or -1 for one line.
int WordsOnLastLine(const Text& label) {
  auto boxes = LayoutText(label);
  if (boxes.empty()) return -1;
  std::map<int, size_t> firstOfRow;  // row's top (rounded), y up → first box on that row
  for (size_t i = 0; i < boxes.size(); ++i)
    firstOfRow.try_emplace(static_cast<int>(std::lround(boxes[i].corners[0].y)), i);
  if (firstOfRow.size() < 2) return -1;
  size_t start = firstOfRow.begin()->second;  // the lowest row
  std::u32string plain;
  for (auto& r : ParseRichText(label.text, label.color, label.richText))
    plain += DecodeUtf8(r.text);
  // Box k is the k-th character that is no separator.
  size_t at = 0;
  for (size_t seen = 0; at < plain.size(); ++at)
    if (!IsBlank(plain[at]) && seen++ == start) break;
  int words = 0;
  bool inWord = false, hasLetter = false;
  for (size_t i = at; i <= plain.size(); ++i) {
    bool blank = i == plain.size() || IsBlank(plain[i]);
    if (!blank) {
      inWord = true;
      // Any letter beyond ASCII counts (the C locale knows no Cyrillic), ASCII punctuation not.
      hasLetter |= plain[i] >= 0x80 || std::isalnum(static_cast<int>(plain[i])) != 0;
    } else if (inWord) {
      words += hasLetter;
      inWord = hasLetter = false;
    }
  }
  return words;
}

void ExpectNoLoneLastWord(Harness& game, const char* window) {
  SCOPED_TRACE(window);
  for (auto* label : game.findAll<Text>()) {
    if (!label->gameObject().activeInHierarchy() || label->text.empty()) continue;
    int words = WordsOnLastLine(*label);
    if (words < 0) continue;
    EXPECT_GE(words, 2) << label->gameObject().path() << ": " << label->text;
  }
}

}  // namespace

TEST(TextBalance, NoWindowEndsALineOfItsTextOnOneLoneWordInAnyLanguage) {
  // Regions of the EU, so the consent window opens too.
  for (const char* lang : {"en_IE", "ru_LV", "es_ES", "fr_FR", "de_DE", "pt_PT"}) {
    SCOPED_TRACE(lang);
    Harness game({.lang = lang});
    std::unique_ptr<Frontend> fonts =
        MakeSdlFrontend({.headless = true, .width = 1920, .height = 1080});
    game.engine().SetFrontend(fonts.get());
    ASSERT_TRUE(RunToMenu(game));
    ASSERT_TRUE(game.find("GDPRWnd"));
    ExpectNoLoneLastWord(game, "consent");
    game.tap(game.find("GDPRWnd")->Find("Card/Yes"));
    game.runFrames(2);
    ExpectNoLoneLastWord(game, "menu");
    game.tap(game.find("QuitButton"));
    game.runFrames(2);
    ExpectNoLoneLastWord(game, "quit");
    game.tap(game.find("No"));
    game.tap(game.find("SettingsButton"));
    game.runFrames(2);
    ExpectNoLoneLastWord(game, "settings");
    game.tap(game.find("PrivacyButton"));
    game.runFrames(2);
    ExpectNoLoneLastWord(game, "adult check");
    game.tap(game.find("CalculatorPanel")->Find("Card/Close"));
    game.tap(game.find("SettingsPanel")->Find("Card/Close"));
    MainMenuController::current->InternetNOtFoun();
    game.runFrames(2);
    ExpectNoLoneLastWord(game, "message");
    game.engine().SetFrontend(nullptr);
  }
}
