// The promotion feed against a real server on this machine: the request, the apply order with
// its frame waits, the cache across a restart, the order and pacing handed to the mediation,
// and every way a server can fail.
#include <gtest/gtest.h>

#include <limits>

#include "ads/ConfigAds.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "promo/Feed.h"
#include "promo/MoreGameSave.h"
#include "promo/MoreGameShowState.h"
#include "tests/game_steps.h"
#include "tests/promo_steps.h"

using namespace engine;
using namespace MoreGames;
using namespace promo_test;

namespace {

using MGC = MoreGamesController;

// A slot with no stored link is left out rather than mapped to an empty string, so the size of the
// result is the number of links the cache holds.
std::map<std::string, std::string> Links() {
  std::map<std::string, std::string> out;
  for (const char* key :
       {MoreGameSave::keyBanner, MoreGameSave::keyInterstitial, MoreGameSave::keyMoreGame})
    if (PlayerPrefs::HasKey(key)) out[key] = PlayerPrefs::GetString(key);
  return out;
}

// One start of the game against `url` until the feed has been applied or `done` holds.
struct GameRun {
  Harness game;
  // Returns without waiting for the feed, so a test can attach its listeners first and then run
  // frames itself through Loaded or RunUntilReal.
  explicit GameRun(const std::string& url, const std::string& dir = "",
                   const std::string& lang = "en")
      : game({.dataDir = dir, .lang = lang}) {
    StartGame(game, url);
  }
  // False when the feed has not been applied after that many wall-clock seconds; the condition is
  // checked once more at the deadline.
  bool Loaded(double seconds = 20) {
    return RunUntilReal(
        game, [] { return MGC::IsLoadedFromServer; }, seconds);
  }
};

}  // namespace

TEST(PromoFeed, TheRequestCarriesTheGameTheLanguageAndTheCachedLinks) {
  struct Case {
    const char* lang;
    // The value expected in the request's lang parameter: "ru", "be" and "uk" go out as "ru", the
    // other languages tried here as "eng".
    const char* sent;
  } cases[] = {{"en", "eng"}, {"ru", "ru"}, {"be", "ru"}, {"uk", "ru"}, {"de", "eng"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.lang);
    FeedServer server("no");
    GameRun run(server.url(), "", c.lang);
    // The server records a target before it answers, so this waits only for the request to arrive,
    // not for the feed to be handled.
    ASSERT_TRUE(RunUntilReal(run.game, [&] { return !server.targets().empty(); }));
    EXPECT_EQ(server.targets()[0],
              std::string("/velmoraBanner/?game=org.shadowmatch.ShadowMatch&os=android&type="
                          "multiple&lang=") +
                  c.sent + "&smallBanner=&Interstitial=&image=&adsPriority=1");
  }

  // Links cached by one run go back in the next one's request; "&" as the server reads it
  // back, and what would break the query percent-encoded.
  DataDir dir;
  {
    // Str writes "&" as "&amp;" in the plist, so the game reads the plain character back. The
    // first link mixes characters that have a meaning in a query with a two-byte UTF-8 letter and
    // a newline.
    FeedServer server(Plist({{"image", Str(Base64Png(40, 40))},
                             {"actionUrl", Str("https://example.org/a?b=1&c=2 #%\xC3\xA9\n")},
                             {"imageSmall", Str(Base64Png(64, 10))},
                             {"actionUrlSmall", Str("https://example.org/s&t")}}));
    GameRun run(server.url(), dir.path);
    ASSERT_TRUE(run.Loaded());
  }
  FeedServer server("no");
  GameRun run(server.url(), dir.path);
  ASSERT_TRUE(RunUntilReal(run.game, [&] { return !server.targets().empty(); }));
  // In the cached links "?" becomes %3F, the space %20, "#" %23, "%" %25 and the newline %0A,
  // while ":", "/" and "=" stay as they are. "&" goes out as "%26amp;", which a server decodes to
  // "&amp;". The feed had no interstitial, so that parameter is empty.
  EXPECT_EQ(server.targets()[0],
            "/velmoraBanner/?game=org.shadowmatch.ShadowMatch&os=android&type=multiple&lang=eng"
            "&smallBanner=https://example.org/s%26amp;t&Interstitial="
            "&image=https://example.org/a%3Fb=1%26amp;c=2%20%23%25%C3%A9%0A&adsPriority=1");
}

TEST(PromoFeed, AFeedIsAppliedInOrderOneFrameApartAndCachedForTheNextStart) {
  DataDir dir;
  {
    FeedServer server(FullFeed());
    GameRun run(server.url(), dir.path);
    // The banner's listeners find its link already set.
    std::vector<std::string> linksHeard;
    auto heard = MGC::OnLoadBanner.Add([&](PictureRef p) {
      if (p) linksHeard.push_back(MGC::ourBanerUrl);
    });
    // The frame each value first appears in.
    std::map<std::string, long> at;
    // Keeps the first sighting only: once a name is in the map, later frames cannot overwrite its
    // number.
    auto note = [&](const char* what, bool there) {
      if (there && !at.count(what)) at[what] = Time::frameCount();
    };
    // The predicate runs between frames, so each value is stamped with the same offset from the
    // frame that set it and the differences below are exact. The "server" note comes before the
    // return, or the last step would never be recorded.
    ASSERT_TRUE(RunUntilReal(run.game, [&] {
      note("memory", MGC::IsLoadedFromMemory);
      note("sprite", MGC::Sprite != nullptr);
      note("banner", static_cast<bool>(MGC::ourBanner));
      note("interstitial", MGC::ourInterstitial != nullptr);
      note("server", MGC::IsLoadedFromServer);
      return MGC::IsLoadedFromServer;
    }));
    // The gap between the cache pass and the first picture depends on the download, so only its
    // order is checked; the later steps must be exactly one frame apart.
    EXPECT_LT(at["memory"], at["sprite"]);
    EXPECT_EQ(at["banner"], at["sprite"] + 1);
    EXPECT_EQ(at["interstitial"], at["banner"] + 1);
    EXPECT_EQ(at["server"], at["interstitial"] + 1);
    // The listener holds a reference to linksHeard, which ends with this block, so it is taken off
    // before then.
    MGC::OnLoadBanner.Remove(heard);
    // One entry, because the data folder started empty: the cache pass had no banner to announce,
    // and the feed announced its own once.
    EXPECT_EQ(linksHeard, std::vector<std::string>{"https://example.org/banner-a"});
    EXPECT_EQ(MGC::URL, "https://example.org/more-a");
    EXPECT_EQ(MGC::ourBanerUrl, "https://example.org/banner-a");
    EXPECT_EQ(MGC::ourinterstitialUrl, "https://example.org/inter-a");
    EXPECT_EQ(MGC::Sprite->width, 40);
    // The mediation got the order (stored for the next start) and the pacing, 2 minutes.
    EXPECT_EQ(PlayerPrefs::GetString("OrderAds"), R"({"list":["Our","AdMob"]})");
    EXPECT_FLOAT_EQ(Velmora::Ads::ConfigAds::Load()->DelayBetweenInterestitial(), 120);
    EXPECT_EQ(Links().size(), 3u);
  }
  // The next start, without a server: the cache pass publishes all three, nothing more.
  GameRun run(RefusingUrl(), dir.path);
  int banners = 0;
  std::string linkHeard;
  MGC::OnLoadBanner.Add([&](PictureRef p) {
    banners += p != nullptr;
    linkHeard = MGC::ourBanerUrl;
  });
  ASSERT_TRUE(RunUntilReal(run.game, [] { return MGC::IsLoadedFromMemory; }));
  // Extra frames after the cache pass give a second banner call the chance to happen, which the
  // count below would then show.
  run.game.runFrames(10);
  EXPECT_FALSE(MGC::IsLoadedFromServer);
  EXPECT_EQ(banners, 1);
  EXPECT_EQ(linkHeard, "https://example.org/banner-a");
  EXPECT_EQ(MGC::URL, "https://example.org/more-a");
  EXPECT_EQ(MGC::ourBanerUrl, "https://example.org/banner-a");
  EXPECT_EQ(MGC::ourinterstitialUrl, "https://example.org/inter-a");
  ASSERT_TRUE(MGC::ourInterstitial);
  EXPECT_EQ(MGC::ourInterstitial->width, 32);
}

TEST(PromoFeed, ABannerWithoutItsLinkShowsWithTheCachedLinkAndIsNotCached) {
  DataDir dir;
  {
    FeedServer server(FullFeed());
    // The temporary run ends with this statement, so the game is gone before CacheOf reads its
    // folder.
    ASSERT_TRUE(GameRun(server.url(), dir.path).Loaded());
  }
  auto before = CacheOf(dir.path);
  FeedServer server(Plist({{"imageSmall", Str(Base64Png(80, 10))}}));
  GameRun run(server.url(), dir.path);
  std::vector<std::pair<int, std::string>> raised;  // width and link, each time
  MGC::OnLoadBanner.Add([&](PictureRef p) { raised.push_back({p->width, MGC::ourBanerUrl}); });
  ASSERT_TRUE(run.Loaded());
  // First the cached banner, 64 wide, then the feed's, 80 wide. The second still carries the old
  // link, since the feed gave no actionUrlSmall.
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[0], std::make_pair(64, std::string("https://example.org/banner-a")));
  EXPECT_EQ(raised[1], std::make_pair(80, std::string("https://example.org/banner-a")));
  // Equal bytes show that the 80-wide picture did not replace the cached file, which would
  // otherwise pair a new picture with a link that was not sent with it.
  EXPECT_EQ(CacheOf(dir.path), before);
}

TEST(PromoFeed, TheDisableFlagIsAnyTextAndStaysWhenTheFeedSaysNothing) {
  struct Case {
    const char* name;
    std::string extra;  // "" = no ExtraData
    bool stored;        // what the run before left
    bool hidden;
  } cases[] = {
      {"\"false\" hides", Dict({{"DisableMoreGame", Str("false")}}), false, true},
      {"\"0\" hides", Dict({{"DisableMoreGame", Str("0")}}), false, true},
      {"empty text shows", Dict({{"DisableMoreGame", Str("")}}), true, false},
      {"no key shows", Dict({}), true, false},
      {"no ExtraData keeps it hidden", "", true, true},
      {"no ExtraData keeps it shown", "", false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::pair<std::string, std::string>> feed;
    // Leaving ExtraData out differs from sending it empty: without it the stored flag stays as it
    // was, while an empty dictionary clears the flag.
    if (!c.extra.empty()) feed.push_back({"ExtraData", c.extra});
    FeedServer server(Plist(feed));
    Harness game;
    game.start([&] {
      RegisterGame([&] {
        Flags f;
        f.promoUrl = server.url();
        return f;
      }());
      // The flag has to be in place before the first scene loads, because it is read once per run.
      // It is stored as 0 to show that the key's presence disables, not its value.
      if (c.stored)
        RuntimeHooks::BeforeSceneLoad([] { PlayerPrefs::SetInt("disableMoreGameState", 0); });
    });
    ASSERT_TRUE(RunUntilReal(game, [] { return MGC::IsLoadedFromServer; }));
    // The answer in memory and the stored key must agree, or the next start would behave
    // differently from this one.
    EXPECT_EQ(MoreGameShowState::NeedDisable(), c.hidden);
    EXPECT_EQ(PlayerPrefs::HasKey("disableMoreGameState"), c.hidden);
  }
}

TEST(PromoFeed, PacingCountsMinutesBelowSixtyAndNeverOverflows) {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t value;
    float seconds;
  } cases[] = {{59, 3540},
               {60, 60},
               {0, 0},
               {-1, -60},
               {90, 90},
               {kMax, 2147483647.f},
               {kMin, -2147483647.f},
               {-40000000, -2147483647.f}};
  // 59 is taken as minutes, 59 × 60 = 3540, but 60 as seconds. Negative values are below sixty
  // too, so -1 gives -60, and -40000000 × 60 = -2400000000 is held at -2147483647. Multiplying
  // kMin directly would overflow 64 bits.
  for (auto& c : cases) EXPECT_FLOAT_EQ(Feed::PacingSeconds(c.value), c.seconds) << c.value;
}

// Whatever goes wrong with the server, the game goes on, no frame waits for it, and what the
// last good feed cached is left exactly as it was.
TEST(PromoFeed, AFailingServerLeavesTheGameRunningAndTheCacheAsItWas) {
  DataDir seeded;
  {
    FeedServer server(FullFeed());
    ASSERT_TRUE(GameRun(server.url(), seeded.path).Loaded());
  }
  const auto cache = CacheOf(seeded.path);
  // With an empty cache the comparisons after each case would hold without proving anything.
  ASSERT_EQ(cache.size(), 3u);

  // A PNG header claiming 30000 × 30000 pixels.
  std::vector<std::uint8_t> bomb = Png(1, 1);
  // Writes the value most significant byte first, as PNG stores its integers.
  auto put32 = [&](size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bomb[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
  };
  // The 8-byte signature, the chunk length and the chunk type fill bytes 0 to 15, so the width is
  // at 16 and the height at 20. At four bytes a pixel the claimed size would need 3.6 GB.
  put32(16, 30000);
  put32(20, 30000);
  std::uint32_t crc = 0xFFFFFFFFu;  // the header chunk's CRC over its type and data
  // Bytes 12 to 28 are the 4 type bytes and 13 data bytes. The checksum must match the new size,
  // or a decoder could reject the picture for that alone and its dimensions would go untested.
  for (size_t i = 12; i < 29; ++i) {
    crc ^= bomb[i];
    // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  put32(29, ~crc);

  struct Case {
    const char* name;
    std::string body;
    int status = 200;
    Fault fault = Fault::None;
    bool refused = false;
    const char* logged = nullptr;  // the line the log gains
    bool applied = false;          // the rest of the feed goes on
  } cases[] = {
      {"refused", "", 200, Fault::None, true, "Error on load MoreGame"},
      {"stalled past the timeout", FullFeed("b"), 200, Fault::Stall, false, "timed out"},
      {"500 with a feed as its body", FullFeed("b"), 500, Fault::None, false, "err:HTTP 500"},
      {"a captive portal's page", "<html>Sign in</html>", 302, Fault::None, false, "Error on load"},
      {"truncated body", FullFeed("b"), 200, Fault::Truncated, false, "Error on load MoreGame"},
      {"50 MB body", "", 200, Fault::Huge, false, "err:the answer is larger than"},
      {"not a plist", "{\"image\": 1}", 200, Fault::None, false, "not a property list"},
      {"a NUL in a string (libplist would assert)",
       Plist({{"image", Str(Base64Png(4, 4))}, {"actionUrl", "<string>a&#0;b</string>"}}), 200,
       Fault::None, false, "NUL character"},
      {"bad Base64", Plist({{"image", Str("not*base64")}, {"actionUrl", Str("https://x.org")}}),
       200, Fault::None, false, "image is not Base64"},
      {"a NUL byte written out",
       Plist({{"actionUrl", Str(std::string("https://example.org/\0x", 22))}}), 200, Fault::None,
       false, "NUL character"},
      {"a network name that is not UTF-8",
       Plist({{"AdsPriority", Array({Str("Our"), Str("Ad\x97Mob")})}}), 200, Fault::None, false,
       nullptr, true},
      {"an undecodable picture",
       Plist({{"imageSmall", Str(Base64::Encode({1, 2, 3, 4, 5}))},
              {"actionUrlSmall", Str("https://example.org/broken")}}),
       200, Fault::None, false, "does not decode", true},
      {"a picture bomb",
       Plist(
           {{"image", Str(Base64::Encode(bomb))}, {"actionUrl", Str("https://example.org/bomb")}}),
       200, Fault::None, false, "does not decode", true},
  };
  auto saved = MGC::feedOptions;
  // The stalling server holds its answer until it is destroyed, so only the client's own timeout
  // can end that request. The options are shared by all runs, hence the saved copy put back at the
  // end.
  MGC::feedOptions.timeoutMs = 1500;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    DataDir dir;
    std::filesystem::copy(seeded.path, dir.path,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    {
      // Declared before the run so that it is destroyed after it: the game never outlives its
      // server, and the destructor then releases a stalled handler.
      std::unique_ptr<FeedServer> server;
      if (!c.refused) server = std::make_unique<FeedServer>(c.body, c.status, c.fault);
      GameRun run(c.refused ? RefusingUrl() : server->url(), dir.path);
      ASSERT_TRUE(RunUntilReal(run.game, [] { return SceneManager::activeSceneIndex() == 1; }));
      double longest = 0;
      // Stops as soon as the expected line is logged. A case with no line has nothing to wait for,
      // so it runs its full 2.5 seconds.
      RunUntilReal(
          run.game, [&] { return c.logged && Logged(run.game, c.logged) > 0; }, c.logged ? 10 : 2.5,
          &longest);
      if (c.logged) {
        // The lambda is called only when the check fails, and then prints the whole log.
        EXPECT_EQ(Logged(run.game, c.logged), 1) << [&] {
          std::string all;
          for (auto& l : run.game.logLines()) all += l + "\n";
          return all;
        }();
      }
      // A picture that does not decode is logged while the feed is still being applied, so the
      // remaining steps, a frame apart, need time to finish.
      run.game.runFrames(30);
      EXPECT_EQ(MGC::IsLoadedFromServer, c.applied);
      EXPECT_EQ(SceneManager::activeSceneIndex(), 1);  // still the menu, still running
#if !defined(__SANITIZE_ADDRESS__)
      // A request waited for on the game thread would hold a frame for the whole stall (1.5 s);
      // a loaded machine alone can stretch a frame past 50 ms, so the bound sits between.
      EXPECT_LT(longest, 0.25);
#endif
      // The cached promotions are what shows.
      EXPECT_EQ(MGC::URL, "https://example.org/more-a");
      EXPECT_EQ(MGC::ourBanerUrl, "https://example.org/banner-a");
      EXPECT_EQ(Links().size(), 3u);
      // The cases that offer a link beside a broken picture must not store that link either.
      EXPECT_EQ(Links()[MoreGameSave::keyMoreGame], "https://example.org/more-a");
    }
    // Compared once the run has ended, so anything written during shutdown counts as well.
    EXPECT_EQ(CacheOf(dir.path), cache);
  }
  MGC::feedOptions = saved;
}

TEST(PromoFeed, NoAndAnEmptyBodyApplyNothingAndNoServerSettingAsksForNothing) {
  for (const char* body : {"no", ""}) {
    SCOPED_TRACE(body);
    FeedServer server(body);
    GameRun run(server.url());
    ASSERT_TRUE(RunUntilReal(run.game, [&] { return !server.targets().empty(); }));
    // The request has only just arrived; these frames give its answer time to be handled before
    // the flags are checked.
    run.game.runFor(1);
    EXPECT_TRUE(MGC::IsLoadedFromMemory);
    EXPECT_FALSE(MGC::IsLoadedFromServer);
  }
  // As shipped: no server, a line saying so, only the cache.
  Harness game;
  RunToMenu(game);
  game.runFor(0.5);
  EXPECT_EQ(Logged(game, "no promotion server is configured"), 1);
  EXPECT_TRUE(MGC::IsLoadedFromMemory);
}

TEST(PromoFeed, ThePromotionServerFlagTakesHttpsOrThisMachineOnly) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"https://promo.example.org", true},     {"http://127.0.0.1:8080", true},
               {"http://localhost:8080", true},         {"http://[::1]:8080", true},
               {"http://promo.example.org", false},     {"http://127.0.0.1@example.org", false},
               {"http://127.0.0.1.example.org", false}, {"file:///etc/passwd", false}};
  for (auto& c : cases) {
    std::string error;
    bool help = false;
    auto flags = ParseFlags({"--promo-url", c.url, "--offline"}, error, help);
    EXPECT_EQ(flags.has_value(), c.ok) << c.url << ": " << error;
    if (flags) {
      EXPECT_TRUE(flags->offline);
    }
  }
}

TEST(PromoFeed, TheWebLayerRefusesPlainHttpElsewhereAndEverythingWhenOffline) {
  Harness game;
  FeedServer server("hello");
  auto outsider = WebRequest::Get("http://example.org/feed");
  auto local = WebRequest::Get(server.url() + "/velmoraBanner/");
  // A refused request also reaches isDone, with its reason in error, so waiting for both is
  // enough.
  ASSERT_TRUE(RunUntilReal(game, [&] { return outsider->isDone && local->isDone; }));
  EXPECT_NE(outsider->error.find("refused"), std::string::npos);
  EXPECT_EQ(local->error, "");
  EXPECT_EQ(local->text, "hello");
  Network::SetOffline(true);
  auto off = WebRequest::Get(server.url() + "/velmoraBanner/");
  ASSERT_TRUE(RunUntilReal(game, [&] { return off->isDone; }));
  // The switch is global, so it is turned back on before the reachability check below and for
  // later tests.
  Network::SetOffline(false);
  EXPECT_EQ(off->error, "the network is switched off");
  // Only the first local request was recorded, so the one made while offline never reached the
  // server.
  EXPECT_EQ(server.targets().size(), 1u);
  EXPECT_EQ(Network::Reachability(server.url()), NetworkReachability::ReachableViaLocalAreaNetwork);
}
