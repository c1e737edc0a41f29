// Steps the promotion tests share: a feed server on this machine that can also misbehave, feed
// bodies, small pictures, and runs of the game against them.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads/AdsController.h"
#include "ads/FirstRunData.h"
#include "app/game.h"
#include "platform/datetime.h"
#include "platform/headless/harness.h"
#include "platform/jobs.h"
#include "platform/prefs.h"
#include "platform/web.h"
#include "promo/MoreGamesController.h"
#include "tests/scratch_dir.h"

namespace promo_test {

using engine::Harness;

/// How the server answers the feed request.
enum class Fault { None, Stall, Truncated, Huge };

// A promotion server on 127.0.0.1 that records each request's path and query as sent.
class FeedServer {
 public:
  explicit FeedServer(std::string body, int status = 200, Fault fault = Fault::None)
      : body_(std::move(body)) {
    server_.Get("/velmoraBanner/", [this, status, fault](const httplib::Request& req,
                                                         httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        targets_.push_back(req.target);
      }
      res.status = status;
      if (fault == Fault::Stall) {
        while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
      }
      if (fault == Fault::Truncated) {
        // Promises the whole body, sends half, and hangs up.
        std::string body = body_;
        res.set_content_provider(body.size(), "application/xml",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset > 0) return false;
                                   sink.write(body.data(), body.size() / 2);
                                   return true;
                                 });
        return;
      }
      if (fault == Fault::Huge) {
        // 50 MB of a plist that never ends.
        res.set_content_provider(50u << 20, "application/xml",
                                 [](size_t offset, size_t length, httplib::DataSink& sink) {
                                   std::string chunk(std::min<size_t>(length, 64 << 10), 'A');
                                   if (offset == 0) chunk.replace(0, 7, "<plist>");
                                   sink.write(chunk.data(), chunk.size());
                                   return true;
                                 });
        return;
      }
      res.set_content(body_, "application/xml");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~FeedServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }

 private:
  std::string body_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> targets_;
  std::atomic<bool> stopping_{false};
};

/// An address where nothing listens.
inline std::string RefusingUrl() {
  httplib::Server s;
  int port = s.bind_to_any_port("127.0.0.1");
  return "http://127.0.0.1:" + std::to_string(port);  // closed again when `s` goes
}

// --- feed bodies ---
inline std::string Str(const std::string& s) {
  std::string out = "<string>";
  for (char c : s)
    out += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : std::string(1, c);
  return out + "</string>";
}
inline std::string Int(long long v) {
  return "<integer>" + std::to_string(v) + "</integer>";
}
inline std::string Dict(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out = "<dict>";
  for (auto& [k, v] : entries) out += "<key>" + k + "</key>" + v;
  return out + "</dict>";
}
inline std::string Array(const std::vector<std::string>& items) {
  std::string out = "<array>";
  for (auto& i : items) out += i;
  return out + "</array>";
}
inline std::string Plist(const std::vector<std::pair<std::string, std::string>>& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + Dict(entries) +
         "</plist>";
}

/// PNG bytes of a plain picture of that size.
inline std::vector<std::uint8_t> Png(int w, int h, std::uint8_t shade = 200) {
  engine::Picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<size_t>(w) * h * 4, shade);
  return engine::Assets::EncodePng(p);
}
inline std::string Base64Png(int w, int h, std::uint8_t shade = 200) {
  return engine::Base64::Encode(Png(w, h, shade));
}

/// A feed with all three promotions, a pacing value and an order.
inline std::string FullFeed(const std::string& tag = "a") {
  return Plist({{"ImageInterstitialFrequency", Int(2)},
                {"image", Str(Base64Png(40, 40, 10))},
                {"actionUrl", Str("https://example.org/more-" + tag)},
                {"imageSmall", Str(Base64Png(64, 10, 20))},
                {"actionUrlSmall", Str("https://example.org/banner-" + tag)},
                {"imageInterstitial", Str(Base64Png(32, 18, 30))},
                {"actionUrlInterstitial", Str("https://example.org/inter-" + tag)},
                {"ExtraData", Dict({{"DisableMoreGame", Str("")}})},
                {"AdsPriority", Array({Str("Our"), Str("AdMob")})}});
}

/// Starts the game as shipped, with the mediation running and the promotion server given.
inline void StartGame(Harness& game, const std::string& promoUrl, bool offline = false) {
  game.start([&] {
    Flags flags;
    flags.promoUrl = promoUrl;
    flags.offline = offline;
    RegisterGame(flags);
    engine::RuntimeHooks::AfterSceneLoad(Velmora::Ads::AdsController::Init);
  });
}

/// Runs frames until pred holds, in wall-clock time (the download runs on a real thread);
/// the longest frame's real duration goes to `longest`.
inline bool RunUntilReal(Harness& game, const std::function<bool()>& pred, double seconds = 20,
                         double* longest = nullptr) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (pred()) return true;
    auto t0 = std::chrono::steady_clock::now();
    game.frame();
    double d = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (longest) *longest = std::max(*longest, d);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return pred();
}

/// A data folder whose cache holds all three promotions of FullFeed("c").
inline void SeedCache(const std::string& dir) {
  FeedServer server(FullFeed("c"));
  Harness game({.dataDir = dir});
  StartGame(game, server.url());
  ASSERT_TRUE(
      RunUntilReal(game, [] { return MoreGames::MoreGamesController::IsLoadedFromServer; }));
}

/// The menu again from that cache, with no network and the pacing of an old device (or of one
/// installed a moment ago: no ad for its first minutes, so no banner beside the promotions).
inline void StartOfflineFirstRunAt(Harness& game, std::string firstRun) {
  game.start([firstRun] {
    Flags f;
    f.offline = true;
    RegisterGame(f);
    engine::RuntimeHooks::BeforeSceneLoad(
        [firstRun] { engine::PlayerPrefs::SetString("firstRunData", firstRun); });
  });
  ASSERT_TRUE(RunUntilReal(game, [] {
    return engine::SceneManager::activeSceneIndex() == 1 &&
           MoreGames::MoreGamesController::IsLoadedFromMemory;
  }));
  game.runFrames(5);
}
inline void StartOffline(Harness& game) {
  StartOfflineFirstRunAt(game, "01-01-2020 10:00");
}
inline void StartOfflineBeforeAds(Harness& game) {
  StartOfflineFirstRunAt(game, FirstRunData::Format(engine::DateTime::UtcNow()));
}

/// The cache as files and links: every "mg_" file's bytes and the three slot links.
inline std::map<std::string, std::string> CacheOf(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind("mg_", 0) != 0) continue;
    std::ifstream f(e.path(), std::ios::binary);
    out[name] = std::string((std::istreambuf_iterator<char>(f)), {});
  }
  return out;
}

/// A data folder of its own that outlives the harnesses using it.
using DataDir = ScratchDir;

}  // namespace promo_test
