// The debug console (--console): hidden at start, shown and hidden by its button, coloured
// time-stamped lines, the wipe after 200 appends, clear, the log handler; and the frame-time
// overlay in the top-left corner.
#include <gtest/gtest.h>

#include <regex>

#include "app/game.h"
#include "device/FPSDisplay.h"
#include "device/TestWindow.h"
#include "platform/core/backend.h"
#include "platform/headless/harness.h"
#include "platform/text_layout.h"
#include "tests/game_steps.h"

using namespace engine;

namespace {

// Starts the game with the console switched on and waits for scene 1, where the pack cards are.
// The result says whether that scene was reached; tests assert it, because the helpers below
// dereference what they find.
bool StartWithConsole(Harness& game) {
  game.start([] {
    Flags f;
    f.console = true;
    RegisterGame(f);
  });
  bool ok = game.runUntil([] { return SceneManager::activeSceneIndex() == 1; });
  game.runFrames(2);
  return ok;
}

// An object that does not exist counts as not shown. A false result alone therefore does not prove
// the name is right, which is why the first test also expects the same parts to be shown after a
// click.
bool Shown(Harness& game, const char* name) {
  auto* go = game.find(name);
  return go && go->activeInHierarchy();
}

// Needs a running console, as the lookups are not checked for null.
std::string Caption(Harness& game) {
  return game.find("HideText")->GetComponent<Text>()->text;
}

// Returns a reference to the live text, so a later append or clear changes what it refers to.
// Several tests read it without opening the console, so the lookup has to reach inactive objects
// too.
const std::string& ConsoleText(Harness& game) {
  return game.find("Main")->GetComponent<Text>()->text;
}

// Appended lines: each starts with a line break and a time stamp.
long Lines(const std::string& text) {
  // Counts the marker that opens a stamped line. The search resumes one character after each hit,
  // or it would find the same one forever. Text written with Add carries no stamp and is not
  // counted.
  long n = 0;
  for (size_t at = text.find("\n["); at != std::string::npos; at = text.find("\n[", at + 1)) ++n;
  return n;
}

}  // namespace

TEST(Console, StartsHiddenAndItsButtonShowsAndHidesItWithAClick) {
  Harness game;
  ASSERT_TRUE(StartWithConsole(game));
  EXPECT_TRUE(Shown(game, "Hide"));
  // The caption goes with the present state, not with what a click would do: "hide" while the
  // console is hidden, "show" while it is open.
  EXPECT_EQ(Caption(game), "hide");
  for (const char* part : {"Main", "Clear", "Scroll"}) EXPECT_FALSE(Shown(game, part)) << part;

  game.tap(game.find("Hide"));
  EXPECT_EQ(Caption(game), "show");
  for (const char* part : {"Main", "Clear", "Scroll"}) EXPECT_TRUE(Shown(game, part)) << part;

  // Lines written while it is hidden are there when it is shown again.
  game.tap(game.find("Hide"));
  EXPECT_FALSE(Shown(game, "Main"));
  TestWindow::AddText("while hidden");
  game.tap(game.find("Hide"));
  EXPECT_NE(ConsoleText(game).find("while hidden"), std::string::npos);

  // The clear button empties it; the console outlives the menu.
  game.tap(game.find("Clear"));
  EXPECT_EQ(ConsoleText(game), "");
  // Kept to compare addresses after the scene change: the same object must survive, not a new one
  // with the same name.
  GameObject* console = game.find("TestWindow");
  game.tap(game.find("Hide"));  // the open console lies over the first pack card
  game.tap(game.find("PackButton0"));
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }, 5));
  EXPECT_EQ(game.find("TestWindow"), console);
}

TEST(Console, LinesAreTimeStampedAndColouredByType) {
  Harness game;
  ASSERT_TRUE(StartWithConsole(game));
  struct Case {
    LogType type;
    const char* colour;
  } cases[] = {{LogType::Error, "#ff0000ff"},
               {LogType::Exception, "#ff0000ff"},
               {LogType::Log, "#000000ff"},
               {LogType::Warning, "#000000ff"},
               {LogType::Assert, "#000000ff"}};
  for (auto& c : cases) {
    // Each case starts from an empty console, since regex_match below has to match the complete
    // text, including the leading line break and the two spaces after the stamp.
    TestWindow::Clear();
    TestWindow::AddLine("hello", c.type);
    std::regex line(std::string("\n\\[\\d{1,2}:\\d{2} (AM|PM)\\]  <color=") + c.colour +
                    ">hello</color>");
    EXPECT_TRUE(std::regex_match(ConsoleText(game), line))
        << Debug::TypeName(c.type) << ": " << ConsoleText(game);
  }
  TestWindow::Clear();
  // Add writes neither a line break nor a stamp, and without a type it adds no colour tag either,
  // so the two pieces end up directly side by side.
  TestWindow::Add("plain");
  TestWindow::Add("red", LogType::Error);
  EXPECT_EQ(ConsoleText(game), "plain<color=#ff0000ff>red</color>");
}

TEST(Console, The201stAppendWipesTheTextAndClearKeepsTheCount) {
  Harness game;
  ASSERT_TRUE(StartWithConsole(game));
  // Fills the console exactly to the limit: after 200 appends all lines are still there.
  for (int i = 0; i < 200; ++i) TestWindow::AddText("line " + std::to_string(i));
  EXPECT_EQ(Lines(ConsoleText(game)), 200);
  EXPECT_EQ(TestWindow::_currCount, 200);
  // The wipe comes before the new text is written, so the 201st line survives alone. The count
  // returns to 0, not 1: the append that wipes is not counted.
  TestWindow::AddText("the 201st");
  EXPECT_EQ(Lines(ConsoleText(game)), 1);
  EXPECT_NE(ConsoleText(game).find("the 201st"), std::string::npos);
  EXPECT_EQ(TestWindow::_currCount, 0);

  // From a fresh count: 150 appends, a clear, and the wipe comes on the 51st append after it.
  for (int i = 0; i < 200; ++i) TestWindow::Add("x");  // count 200
  TestWindow::Add("wipe");                             // count 0
  for (int i = 0; i < 150; ++i) TestWindow::Add("x");
  // Clear empties the text but leaves the count at 150. The next 50 appends bring it to 200
  // without a wipe, and "z" triggers it. Had Clear reset the count, "z" would merely follow the
  // fifty "y".
  TestWindow::Clear();
  for (int i = 0; i < 50; ++i) TestWindow::Add("y");
  EXPECT_EQ(ConsoleText(game), std::string(50, 'y'));
  TestWindow::Add("z");
  EXPECT_EQ(ConsoleText(game), "z");
}

TEST(Console, TheLogHandlerTakesErrorsLogsAndExceptionsWithTheirStack) {
  Harness game;
  ASSERT_TRUE(StartWithConsole(game));
  // The handler drops warnings and asserts, although AddLine writes lines of those types when
  // called directly.
  TestWindow::Func("careful", "", LogType::Warning);
  TestWindow::Func("asserted", "", LogType::Assert);
  EXPECT_EQ(ConsoleText(game), "");
  // The stack follows the message between two dashed rows, all inside one red tag.
  TestWindow::Func("boom", "at Board.Load()", LogType::Exception);
  EXPECT_NE(
      ConsoleText(game).find("<color=#ff0000ff>boom\n-----\nat Board.Load()\n------\n</color>"),
      std::string::npos)
      << ConsoleText(game);
  // Ini leaves the platform log alone: its lines do not reach the console.
  TestWindow::Clear();
  Debug::LogError("not for the console");
  EXPECT_EQ(ConsoleText(game), "");
}

TEST(Console, WithoutAConsoleAddTextGoesToTheLogAndTheRestDoesNothing) {
  Harness game;
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_EQ(game.find("TestWindow"), nullptr);
  EXPECT_EQ(game.find("Hide"), nullptr);
  // AddText falls back to the log when there is no console; the three calls after it must leave no
  // trace and not fail.
  TestWindow::AddText("to the log");
  TestWindow::AddLine("nowhere", LogType::Error);
  TestWindow::Add("nowhere");
  TestWindow::Clear();
  auto log = game.logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "[log] to the log"), log.end());
  for (auto& l : log) EXPECT_EQ(l.find("nowhere"), std::string::npos);
}

// ---------------------------------------------------------------- frame-time overlay

namespace {
// Keeps the immediate-mode labels the engine asks for.
class LabelRenderer : public Renderer {
 public:
  struct Label {
    Rect rect;
    std::string text;
    int size;
    Color color;
  };
  std::vector<Label> labels;
  // Size reported to the engine. A test with another window size has to set these to match.
  int w = 1920, h = 1080;
  int width() const override { return w; }
  int height() const override { return h; }
  // Dropping the labels at the start of each frame means the list describes the latest frame, not
  // everything drawn since the start.
  void Begin(Color) override { labels.clear(); }
  void DrawImage(const Image&, const Rect&, float) override {}
  void DrawText(const Text&, const Rect&, float) override {}
  void DrawPicture(const Picture&, const Rect&, Color) override {}
  void DrawRect(const Rect&, Color) override {}
  void DrawLabel(const Rect& r, std::string_view t, int s, Color c) override {
    // The view is copied into a string because the test reads it long after the call, when the
    // caller's buffer may be gone.
    labels.push_back({r, std::string(t), s, c});
  }
  void Present() override {}
  std::optional<Picture> ReadPixels() override { return std::nullopt; }
  bool SupportsShader(std::string_view) const override { return true; }
  std::vector<CharBox> Layout(const Text& label) override {
    return LayoutFixedAdvance(label, 0.55f);
  }
};
struct LabelFrontend : Frontend {
  LabelRenderer r;
  std::unique_ptr<AudioDevice> a = MakeMixerAudio(true);
  Renderer& renderer() override { return r; }
  AudioDevice& audio() override { return *a; }
  bool PollEvents(Engine&) override { return true; }
};
}  // namespace

TEST(FrameTimeOverlay, ShowsZeroFpsFirstThenSettlesOnTheRealRateBelowTheHomeButton) {
  // Zero has to be handled apart, as a rate of 1 / 0 would be infinite.
  EXPECT_EQ(FPSDisplay::Caption(0), "0.0 ms (0 fps)");
  EXPECT_EQ(FPSDisplay::Caption(0.1f / 60), "1.7 ms (600 fps)");  // after one frame: far too high
  EXPECT_EQ(FPSDisplay::Caption(1 / 60.f), "16.7 ms (60 fps)");

  HarnessOptions o;
  // Drawing is asked for explicitly, since this test lives on the labels that reach the renderer.
  o.draw = true;
  Harness game(o);
  LabelFrontend fe;
  // The engine gets a plain pointer to a local object, so it is attached before the start and
  // detached at the end of the test. The frontend is declared after the harness and destroyed
  // before it.
  game.engine().SetFrontend(&fe);
  ASSERT_TRUE(StartWithConsole(game));
  game.runFor(2);  // about 120 frames of 1/60 s: the average has settled
  auto* fps = game.find<FPSDisplay>();
  ASSERT_NE(fps, nullptr);
  // The tolerance is 0.1 ms, well under one percent of a 16.7 ms frame.
  EXPECT_NEAR(fps->deltaTime, 1 / 60.f, 1e-4);
  ASSERT_FALSE(fe.r.labels.empty());
  auto& label = fe.r.labels.back();
  EXPECT_EQ(label.text, "16.7 ms (60 fps)");
  EXPECT_EQ(label.size, 43);  // 1080 × 4 / 100, truncated
  EXPECT_EQ(label.rect.x, 0);
  EXPECT_EQ(label.rect.y, 150);
  // The rectangle spans the full screen width, far wider than the text in it.
  EXPECT_EQ(label.rect.w, 1920);
  EXPECT_EQ(label.rect.h, 43);
  EXPECT_EQ(label.color.b, 0.5f);
  EXPECT_EQ(label.color.r, 0);
  game.engine().SetFrontend(nullptr);
}

// On a board, on screens of every shape, the overlay leaves the Home button clear.
TEST(FrameTimeOverlay, NeverCoversTheBoardsHomeButton) {
  struct Size {
    int w, h;
  } sizes[] = {{1920, 1080}, {1280, 720}, {1440, 1080}, {2400, 1080}, {1080, 1920}};
  for (auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    HarnessOptions o;
    o.draw = true;
    o.width = size.w;
    o.height = size.h;
    Harness game(o);
    LabelFrontend fe;
    // The renderer and the harness options must agree on the size, or the label and the button
    // would be laid out for different screens.
    fe.r.w = size.w;
    fe.r.h = size.h;
    game.engine().SetFrontend(&fe);
    game.start([] {
      Flags f;
      f.console = true;
      // With a pack named in the flags the game reaches the board, scene 2, without a tap in the
      // menu.
      f.pack = "Animals";
      RegisterGame(f);
    });
    ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
    game.runFor(1);
    ASSERT_FALSE(fe.r.labels.empty());
    const Rect label = fe.r.labels.back().rect;
    // The text's own width: its characters at a little over half the font size each.
    const float textWidth = fe.r.labels.back().text.size() * label.h * 0.6f;
    const Rect home = game.engine().ScreenRectOf(*game.find("HomeButton"));
    // Two rectangles are apart when one lies wholly below, above, right or left of the other.
    // Touching edges count as apart.
    const bool apart = label.y >= home.y + home.h || label.y + label.h <= home.y ||
                       label.x >= home.x + home.w || label.x + textWidth <= home.x;
    EXPECT_TRUE(apart) << "label " << label.x << "," << label.y << " " << textWidth << "x"
                       << label.h << "; home " << home.x << "," << home.y << " " << home.w << "x"
                       << home.h;
    EXPECT_GE(label.x, 0);
    EXPECT_GE(label.y, 0);
    EXPECT_LE(label.y + label.h, size.h);
    // Needed on each pass, because this frontend goes out of scope before the next size begins.
    game.engine().SetFrontend(nullptr);
  }
}
