// The game's log: exceptions only once the game has started, every type with --log, and the
// log helper's composite formatting.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/flags.h"
#include "device/Logger.h"
#include "game_steps.h"
#include "platform/log.h"

using namespace engine;
using Velmora::DebugTools::Logger;

namespace {
// The whole line must match, type prefix included, so the same text logged under another type does
// not count.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
}  // namespace

// Runs the same calls twice, without and with keepLog. The exception must be there both times; the
// other five lines must be present exactly when keep is true, so one comparison covers both
// rounds.
TEST(LogFilter, OnceStartedOnlyExceptionsReachTheLogUnlessEveryTypeIsKept) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "--log" : "as shipped");
    HarnessOptions o;
    o.keepLog = keep;
    Harness game(o);
    // The lines are logged after the menu is reached because the filter under test applies to a
    // started game.
    ASSERT_TRUE(RunToMenu(game));
    Debug::Log("a log line");
    Debug::LogWarning("a warning");
    Debug::LogAssert("an assert");
    Debug::LogError("an error");
    Debug::LogException("an exception");
    // LogF fills the placeholders and logs under the plain log type, so its line is dropped and
    // kept together with that of Debug::Log.
    Logger::LogF("Board {0} of {1}", 3, "Animals");
    auto lines = game.logLines();
    // Expected in both rounds: keeping every type does not show in the filter value.
    EXPECT_EQ(Debug::filter(), LogType::Exception);
    EXPECT_TRUE(Has(lines, "[exception] an exception"));
    for (const char* dropped : {"[log] a log line", "[warning] a warning", "[assert] an assert",
                                "[error] an error", "[log] Board 3 of Animals"})
      EXPECT_EQ(Has(lines, dropped), keep) << dropped;
  }
}

TEST(LogFilter, TheLogFlagIsParsed) {
  std::string error;
  bool help = false;
  auto f = ParseFlags({"--log", "--console"}, error, help);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->log);
  EXPECT_TRUE(f->console);
  // An empty list must parse too, since the result is dereferenced unchecked.
  EXPECT_FALSE(ParseFlags({}, error, help)->log);
}

TEST(LoggerCompose, FillsNumberedPlaceholders) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {"{0} and {1}", {"a", "b"}, "a and b"},
      {"{1}{0}{1}", {"a", "b"}, "bab"},
      {"{0:0.0} ms", {"16.7"}, "16.7 ms"},
      {"{{0}} is {0}", {"x"}, "{0} is x"},
      {"{2} stays", {"a"}, "{2} stays"},
      {"open { and }", {}, "open { and }"},
      {"{x}{", {"a"}, "{x}{"},
  };
  // Arguments are already strings, so the "0.0" after the colon leaves "16.7" as it is. A doubled
  // brace becomes a single one, and a placeholder without an argument, such as {2} with one
  // argument, stays in the text.
  for (auto& c : cases) EXPECT_EQ(Logger::Compose(c.format, c.args), c.out) << c.format;
}
