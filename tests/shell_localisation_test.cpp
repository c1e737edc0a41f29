// The package terms and their refresh from the remote source when a term is missing.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "app/game.h"
#include "platform/headless/harness.h"
#include "platform/localization.h"
#include "platform/scene.h"
#include "shell/Extension.h"
#include "tests/game_steps.h"

using namespace engine;

namespace {

// Counts lines that hold the text, not occurrences of it. The tests compare running totals: the
// same text is expected once, and later twice, in one game.
long CountLines(Harness& game, const std::string& part) {
  auto lines = game.logLines();
  return std::count_if(lines.begin(), lines.end(),
                       [&](auto& l) { return l.find(part) != std::string::npos; });
}

// The download runs on a real thread: wait for it in wall-clock time, a frame at a time, so a
// busy machine cannot outrun the simulated clock.
bool RunUntilRefreshed(Harness& game, int lines) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    // The search stops at the colon, so a True and a False answer both count. The number is a
    // total, not an increase: waiting for a second refresh takes 2.
    if (CountLines(game, "resabve new data:") >= lines) return true;
    game.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A local stand-in for the remote term source, on this machine only.
class TermServer {
 public:
  // The route's handler captures body, type and status by value, since it runs on the server
  // thread after the constructor's arguments are gone. The port is bound before the thread starts,
  // and the constructor returns once the server is running, so url() can be used at once.
  TermServer(std::string body, std::string type, int status = 200) {
    server_.Get("/terms", [=](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, type);
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  // Stopping makes the listening call return, which lets the join finish. A std::thread destroyed
  // while still joinable would end the process.
  ~TermServer() {
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/terms"; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Points the first localisation source at a test server for one scope. Sources are shared by the
// process, so the destructor clears the URL again, and a later test starts with no remote source.
struct RemoteUrl {
  explicit RemoteUrl(const std::string& url) {
    LocalizationManager::Sources()[0]->googleUpdateUrl = url;
  }
  ~RemoteUrl() { LocalizationManager::Sources()[0]->googleUpdateUrl.clear(); }
};
}  // namespace

TEST(PackageTerms, KnownTermsComeFromTheTermTableOfTheLanguage) {
  Harness game({.lang = "ru"});
  RunToMenu(game);
  EXPECT_EQ(Extension::Localize("dontRemove").empty(), false);
  EXPECT_NE(Extension::Localize("messageDoScreen"), "Screenshot saved to your gallery");
  EXPECT_EQ(CountLines(game, "Request update"), 0);
}

TEST(PackageTerms, TwoUnknownTermsStartOneRefreshAndTheNextMissAfterItsAnswerAnother) {
  unsetenv("SHADOW_MATCH_TERMS_URL");
  Harness game;
  RunToMenu(game);
  EXPECT_EQ(Extension::Localize("noSuchTerm1"), "");
  EXPECT_EQ(Extension::Localize("noSuchTerm2"), "");
  // The second miss comes while the first refresh is still unanswered, so it adds no request of
  // its own.
  EXPECT_EQ(CountLines(game, "Request update"), 1);
  game.runFrames(2);
  EXPECT_EQ(CountLines(game, "resabve new data:False"), 1);
  EXPECT_EQ(CountLines(game, "no remote source"), 1);
  EXPECT_EQ(Extension::Localize("noSuchTerm3"), "");
  EXPECT_EQ(CountLines(game, "Request update"), 2);
}

TEST(PackageTerms, ARefreshBringsNewTermsForTheLaterLookups) {
  struct Case {
    const char* name;
    std::string body, type, term, expected;
  } cases[] = {
      {"flat JSON", R"({"freshFlat":"Fresh flat"})", "application/json", "freshFlat", "Fresh flat"},
      {"JSON by language", R"({"Russian":{"freshNested":"Нет"},"English":{"freshNested":"Yes"}})",
       "application/json", "freshNested", "Yes"},
      {"CSV", "Key,Russian,English\nfreshCsv,\"Да, да\",\"Yes, \"\"quoted\"\"\"\n", "text/csv",
       "freshCsv", "Yes, \"quoted\""},
  };
  // The terms a refresh brought stay in the process: each time this test runs in it, its terms
  // are new ones.
  static int runs = 0;
  const std::string suffix = std::to_string(++runs);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string term = c.term + suffix;
    std::string body = c.body;
    // The renamed term contains the old one ("freshFlat1" holds "freshFlat"), so the search
    // resumes after the inserted text; otherwise it would find the same place for ever. The JSON
    // by language needs two replacements.
    for (size_t at = 0; (at = body.find(c.term, at)) != std::string::npos; at += term.size())
      body.replace(at, c.term.size(), term);
    // Destruction runs in reverse: the game goes first, then the URL is cleared, and the server
    // stops last.
    TermServer server(body, c.type);
    RemoteUrl url(server.url());
    Harness game;
    RunToMenu(game);
    EXPECT_EQ(Extension::Localize(term), "");  // the caller that missed it stays empty
    ASSERT_TRUE(RunUntilRefreshed(game, 1));
    EXPECT_EQ(CountLines(game, "resabve new data:True"), 1);
    EXPECT_EQ(Extension::Localize(term), c.expected);
  }
}

TEST(PackageTerms, AFailedRefreshIsLoggedAndLetsTheNextMissTryAgain) {
  TermServer server("gone", "text/plain", 404);
  RemoteUrl url(server.url());
  Harness game;
  RunToMenu(game);
  Extension::Localize("neverThere");
  ASSERT_TRUE(RunUntilRefreshed(game, 1));
  EXPECT_EQ(CountLines(game, "resabve new data:False"), 1);
  EXPECT_EQ(CountLines(game, "HTTP 404"), 1);
  Extension::Localize("neverThere");
  EXPECT_EQ(CountLines(game, "Request update"), 2);
  // Lets the second refresh get its answer while the server is still up; its result is not
  // checked.
  RunUntilRefreshed(game, 2);
}
