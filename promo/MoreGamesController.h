// The promotion feed: once per run it publishes the cached promotions, then asks the promotion
// server for the feed, caches what arrives with its link, publishes it, and hands the ad
// mediation a new interstitial pacing and network order when the feed carries them.
//
// Everything it publishes is static and read from anywhere; only the loader writes it:
//
//   if (MoreGamesController::Sprite) icon->picture = MoreGamesController::Sprite;
//   MoreGamesController::OnLoadBanner.Add([](PictureRef banner) { ... });
//   co_await MoreGamesController::LoadedFromServer();   // in a routine: no frame spent waiting
//
// The server is a setting: "PromotionServerUrl" in Configs/Links, or `serverUrl` (--promo-url)
// for a run. With neither the feed is not asked for and only the cache is published.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets.h"
#include "platform/callback.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/web.h"

namespace MoreGames {

class MoreGamesController : public engine::Component {
 public:
  /// Raised each time `ourBanner` is set, after it is stored, with the new picture.
  static inline engine::Multicast<engine::PictureRef> OnLoadBanner;

  /// The house banner picture: assigning it raises OnLoadBanner.
  struct BannerPicture {
    engine::PictureRef value;
    BannerPicture& operator=(engine::PictureRef p) {
      value = std::move(p);
      OnLoadBanner.Invoke(value);
      return *this;
    }
    operator engine::PictureRef() const { return value; }
    explicit operator bool() const { return value != nullptr; }
    const engine::Picture* operator->() const { return value.get(); }
  };
  static inline BannerPicture ourBanner;
  static inline bool IsLoadedFromServer = false;
  static inline bool IsLoadedFromMemory = false;
  static inline engine::PictureRef Sprite;
  static inline std::string URL;
  static inline std::string ourBanerUrl;
  static inline engine::PictureRef ourInterstitial;
  static inline std::string ourinterstitialUrl;

  /// The promotion server (scheme and host) for this run; "" = the shipped setting.
  static inline std::string serverUrl;
  /// Timeouts and the body cap of the feed request.
  static inline engine::WebOptions feedOptions{
      .connectTimeoutMs = 10000, .timeoutMs = 30000, .maxBody = 16 << 20};

  /// The run-on-load hook: makes the one persistent "MoreGamesController" object.
  static void Init();
  /// The server in effect: `serverUrl`, else the setting; "" when there is none.
  static std::string ServerUrl();
  /// The feed request's path and query (after the server).
  static std::string RequestPath();

  /// Fire when IsLoadedFromMemory / IsLoadedFromServer become true (already fired after).
  static engine::Signal& LoadedFromMemory();
  static engine::Signal& LoadedFromServer();

  void Start() override;
  void OnDestroy() override;

  engine::Routine WaitMOreGamefromMemory(std::function<void()> callback);
  engine::Routine Load();

 private:
  static void PublishCached(std::string_view key, const engine::PictureRef& picture,
                            const std::string& link);
  engine::RoutineHandle _moreGameMemoryCorout;
  engine::RoutineHandle _moreGameLoad;
};

}  // namespace MoreGames
