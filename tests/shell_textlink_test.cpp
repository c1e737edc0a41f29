// Links inside a label's text: their styling, their ranges in the text without markup, and the
// character a touch lands on.
#include <gtest/gtest.h>

#include "platform/headless/harness.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/ClickableText.h"
#include "shell/TextLink.h"

using namespace engine;

namespace {
// The markup a link's words end up in. The tests build their expected strings from these two
// constants, so they must match what ChangeStyle writes, character for character.
const std::string kOpen = "<b><u><color=#0D47A1>", kClose = "</color></u></b>";

// Turns the links into plain tuples so that EXPECT_EQ can compare the whole list at once, order
// included. A range holds its start but not its finish: six letters from index 9 are {9, 15}.
std::vector<std::tuple<int, int, std::string>> LinksOf(const TextLink& t) {
  std::vector<std::tuple<int, int, std::string>> out;
  for (auto& l : t._links) out.emplace_back(l.start, l.finish, l.url);
  return out;
}

// A label with links, as the consent window shows its policy text.
struct LinkLabel {
  // Both pointers refer to components of the running scene, so they are of use only while the
  // Harness that made them lives.
  TextLink* link = nullptr;
  Text* label = nullptr;
};

LinkLabel StartWithLabel(Harness& game, const std::string& raw) {
  // Static, so the scene callback can fill it without capturing it, whenever the callback runs.
  // Each call overwrites it; callers keep the copy that is returned.
  static LinkLabel made;
  game.start([raw] {
    SceneManager::Register(0, "Links", [raw] {
      auto& go = GameObject::Create("Policy");
      go.SetSize({1600, 120});
      auto& label = go.AddComponent<Text>();
      label.fontSize = 50;
      label.raycastTarget = true;
      auto& clickable = go.AddComponent<ClickableText>();
      // A touch passes along this chain: ClickableText works on the label, and TextLink listens to
      // ClickableText. Without either assignment a tap could not be matched to a link.
      clickable._text = &label;
      auto& link = go.AddComponent<TextLink>();
      link._clicable = &clickable;
      // The label must show exactly the string ChangeStyle returns, since the ranges that the same
      // call stores in the link count characters of that text without its markup.
      label.text = link.ChangeStyle(raw);
      made = {&link, &label};
    });
  });
  // The scene callback has to have run before the result is read, or the pointers would still be
  // null or belong to the previous call's scene.
  game.runFrames(2);
  return made;
}

// Box corners are offsets from the label object's position. Corners 0 and 2 lie opposite each
// other, so their mean is the middle of the character, where a tap can't fall on a neighbour.
Vec2 ScreenOfBox(Harness& game, const Text& label, const CharBox& box) {
  Vec3 p = label.gameObject().position();
  Vec2 mid = (box.corners[0] + box.corners[2]) * 0.5f;
  return game.screenOf(Vec3{p.x + mid.x, p.y + mid.y, 0});
}
}  // namespace

// Ranges count the text as read, without tags. In the second case that text is "ab one cd two":
// "one" starts at 3 and finishes before 6, and "two" takes 10 to 13, however long the markup
// before it is.
TEST(TextLinkStyle, AnchorsBecomeStyledLinksOverTheTextWithoutMarkup) {
  struct Case {
    const char* name;
    std::string text, shown;
    std::vector<std::tuple<int, int, std::string>> links;
  } cases[] = {
      {"one anchor",
       "123456789<a href='https://a.example/x'>abcdef</a> tail",
       "123456789" + kOpen + "abcdef" + kClose + " tail",
       {{9, 15, "https://a.example/x"}}},
      {"second anchor shifted by 36",
       "ab <a href='https://one.example'>one</a> cd <a href='https://two.example'>two</a>",
       "ab " + kOpen + "one" + kClose + " cd " + kOpen + "two" + kClose,
       {{3, 6, "https://one.example"}, {10, 13, "https://two.example"}}},
      {"spaced closing tag",
       "x <a href='https://b.example'>bee< / a>",
       "x " + kOpen + "bee" + kClose,
       {{2, 5, "https://b.example"}}},
      {"never closed",
       "go <a href='https://c.example'>see",
       "go <a href='https://c.example'>see",
       {}},
      {"closed then unclosed",
       "<a href='https://d.example'>d</a> and <a href='https://e.example'>e",
       kOpen + "d" + kClose + " and <a href='https://e.example'>e",
       {{0, 1, "https://d.example"}}},
      {"identical anchors",
       "<a href='https://f.example'>f</a>/<a href='https://f.example'>f</a>",
       kOpen + "f" + kClose + "/" + kOpen + "f" + kClose,
       {{0, 1, "https://f.example"}}},
      {"no anchor", "plain words", "plain words", {}},
      // An opening tag that never ends before its closing tag is no link (it once took the rest
      // of the text as the link's words, which held the next anchor, and grew without end).
      {"opening tag without its >",
       "Read <a href='https://g.example'see</a> and <a href='mailto:h@example.org'>write</a>.",
       "Read <a href='https://g.example'see</a> and <a href='mailto:h@example.org'>write</a>.",
       {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A bare TextLink is enough here, as ChangeStyle needs no label or scene. A new one for each
    // case keeps the links of one case out of the next.
    TextLink link;
    EXPECT_EQ(link.ChangeStyle(c.text), c.shown);
    EXPECT_EQ(LinksOf(link), c.links);
  }
}

TEST(TextLinkTouch, TouchingALinksLettersOpensItsPageAndOnlyIts) {
  Harness game;
  auto made = StartWithLabel(game,
                             "Read our <a href='https://one.example'>policy</a> or <a "
                             "href='https://two.example'>terms</a> now");
  auto boxes = LayoutText(*made.label);
  // Visible characters: "Readourpolicyortermsnow"; "policy" is boxes 7..12, "terms" 15..19.
  ASSERT_EQ(boxes.size(), 23u);
  // Box 9 is the "l" of "policy". Boxes skip spaces but text indices don't, so with two spaces
  // before it the letter has index 11, which the richIndex line below expects.
  game.tapAt(ScreenOfBox(game, *made.label, boxes[9]));
  EXPECT_EQ(game.urls(), std::vector<std::string>{"https://one.example"});
  game.tapAt(ScreenOfBox(game, *made.label, boxes[17]));
  // The harness keeps the opened addresses in order, so the first one is still in the list.
  EXPECT_EQ(game.urls(), (std::vector<std::string>{"https://one.example", "https://two.example"}));
  game.tapAt(ScreenOfBox(game, *made.label, boxes[1]));  // "e" of "Read": no link
  EXPECT_EQ(game.urls().size(), 2u);
  auto log = game.logLines();
  auto has = [&](const std::string& s) {
    return std::any_of(log.begin(), log.end(),
                       [&](auto& l) { return l.find(s) != std::string::npos; });
  };
  EXPECT_TRUE(has("localClickPos:"));
  EXPECT_TRUE(has("richIndex:11"));
  EXPECT_TRUE(has("word:policy"));
  EXPECT_TRUE(has("word:terms"));
}

TEST(TextLinkTouch, ASpaceBetweenWordsReportsNoCharacter) {
  Harness game;
  auto made = StartWithLabel(game, "tap <a href='https://one.example'>here</a>");
  int reported = 0;
  // Counts reports next to the link's own subscription, so the test sees whether the event is
  // raised at all, not just whether a page opens.
  made.link->_clicable->ClickText.Add([&](int) { ++reported; });
  auto boxes = LayoutText(*made.label);
  ASSERT_EQ(boxes.size(), 7u);
  // Between "p" (box 2) and "h" (box 3) lies the space.
  Vec3 p = made.label->gameObject().position();
  // Halfway between the right edge of "p" and the left edge of "h". The height is the middle of
  // "p", so the tap is on the line of text and misses only sideways.
  float x = (boxes[2].corners[2].x + boxes[3].corners[0].x) * 0.5f;
  float y = (boxes[2].corners[0].y + boxes[2].corners[2].y) * 0.5f;
  game.tapAt(game.screenOf(Vec3{p.x + x, p.y + y, 0}));
  // A miss is written to the log as index -1 but doesn't raise the event, so subscribers need not
  // handle a negative index.
  EXPECT_EQ(reported, 0);
  EXPECT_TRUE(game.urls().empty());
  auto log = game.logLines();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                          [](auto& l) { return l.find("index:-1") != std::string::npos; }));
}

// Checks both ends of the range. In "abcd" with "ab" linked the range is {0, 2}: box 1 has index 1
// and opens the page, box 2 has index 2, the finish, and doesn't.
TEST(TextLinkTouch, ALinksLastLetterOpensItAndTheLetterBehindItDoesNot) {
  struct Case {
    const char* name;
    std::string raw;
    int box;  // visible character touched
    bool opens;
  } cases[] = {
      {"last letter of the text", "see <a href='https://one.example'>here</a>", 6, true},
      {"first letter of the link", "see <a href='https://one.example'>here</a>", 3, true},
      {"last letter of the link", "<a href='https://one.example'>ab</a>cd", 1, true},
      {"letter right behind the link", "<a href='https://one.example'>ab</a>cd", 2, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case starts with no opened pages, so the count is 1 or 0 for this tap
    // alone.
    Harness game;
    auto made = StartWithLabel(game, c.raw);
    auto boxes = LayoutText(*made.label);
    // Stops the test before a wrong box number would read past the end of the list.
    ASSERT_LT(c.box, static_cast<int>(boxes.size()));
    game.tapAt(ScreenOfBox(game, *made.label, boxes[c.box]));
    EXPECT_EQ(game.urls().size(), c.opens ? 1u : 0u);
  }
}
