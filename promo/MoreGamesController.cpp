/*
 * Publishes promotions in two passes, first from the cache and then from the promotion server's
 * feed, through static fields that other code reads. Init resets those fields and creates the
 * persistent component, whose Start runs the cache pass, and that pass starts Load when it ends.
 * Load parses the answer in the background, then applies it step by step, overwriting published
 * values and saving pictures that come with a link. Each pass sets its flag and fires its signal
 * only at its end.
 */
#include "promo/MoreGamesController.h"

#include <nlohmann/json.hpp>

#include "ads/AdsController.h"
#include "platform/device.h"
#include "platform/log.h"
#include "promo/Feed.h"
#include "promo/MoreGameSave.h"
#include "promo/MoreGameShowState.h"
#include "shell/Links.h"

using namespace engine;

namespace MoreGames {

namespace {
std::unique_ptr<Signal> g_fromMemory, g_fromServer;

std::string FeedLanguage() {
  std::string lang = Device::systemLanguage();
  return lang == "Belarusian" || lang == "Russian" || lang == "Ukrainian" ? "ru" : "eng";
}

}  // namespace

void MoreGamesController::Init() {
  // A new engine is a new run: nothing is published yet.
  OnLoadBanner.Clear();
  // Written straight to the value, because assigning to ourBanner itself would raise OnLoadBanner.
  ourBanner.value = nullptr;
  IsLoadedFromServer = IsLoadedFromMemory = false;
  Sprite = ourInterstitial = nullptr;
  URL.clear();
  ourBanerUrl.clear();
  ourinterstitialUrl.clear();
  // A fired signal stays fired, so new ones are needed or waiters of this run would pass at once
  // on the last run's signal.
  g_fromMemory = std::make_unique<Signal>();
  g_fromServer = std::make_unique<Signal>();
  MoreGameShowState::Reset();
  MoreGameSave::Reset();

  auto& go = GameObject::Create("MoreGamesController");
  GameObject::DontDestroyOnLoad(go);
  go.AddComponent<MoreGamesController>();
}

// Made on demand, so a call ahead of Init also gets a signal. Init puts a new one in its place, so
// don't keep the reference across Init.
Signal& MoreGamesController::LoadedFromMemory() {
  if (!g_fromMemory) g_fromMemory = std::make_unique<Signal>();
  return *g_fromMemory;
}
Signal& MoreGamesController::LoadedFromServer() {
  if (!g_fromServer) g_fromServer = std::make_unique<Signal>();
  return *g_fromServer;
}

std::string MoreGamesController::ServerUrl() {
  std::string url = serverUrl;
  if (url.empty()) {
    url = Links::Read().PromotionServerUrl;
    // The setting is held to what --promo-url is: https, or http on this machine.
    if (!url.empty() && url.rfind("https://", 0) != 0 && !Network::IsLoopback(url)) {
      Debug::LogError(
          "MoreGame: PromotionServerUrl in Configs/Links needs https, or http on this machine, "
          "not '" +
          url + "'; no promotion server is asked");
      // An empty result makes Load stop before any request, which leaves the cached promotions
      // published.
      url.clear();
    }
  }
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

// Load calls this after the cache pass, so slots which that pass cleared are already cleared when
// SavedUrls reads the cache.
std::string MoreGamesController::RequestPath() {
  return "/velmoraBanner/?game=" + Device::applicationIdentifier() +
         "&os=android&type=multiple&lang=" + FeedLanguage() + "&" + MoreGameSave::SavedUrls() +
         "&adsPriority=1";
}

void MoreGamesController::Start() {
  // Load starts from the callback, not beside the cache pass; otherwise a late cache read could
  // overwrite what the feed has just published.
  _moreGameMemoryCorout =
      StartCoroutine(WaitMOreGamefromMemory([this] { _moreGameLoad = StartCoroutine(Load()); }));
}

void MoreGamesController::OnDestroy() {
  // The callback and both routines use this object, so neither routine may run on after it is
  // destroyed.
  StopCoroutine(_moreGameMemoryCorout);
  StopCoroutine(_moreGameLoad);
}

Routine MoreGamesController::WaitMOreGamefromMemory(std::function<void()> callback) {
  co_await WaitForFixedUpdate();
  static constexpr const char* kSlots[] = {MoreGameSave::keyBanner, MoreGameSave::keyMoreGame,
                                           MoreGameSave::keyInterstitial};
  // Nothing but a named handle is awaited: GCC 12 may destroy a temporary of an awaited
  // expression twice.
  auto found = std::make_shared<std::pair<PictureRef, std::string>>();
  // The callback shares ownership of the result, so its target stays valid however long the reader
  // keeps the callback.
  MoreGameSave::BannerCallback keep = [found](PictureRef p, std::string url) {
    *found = {std::move(p), std::move(url)};
  };
  RoutineHandle reading;
  // The result is emptied before each read, so a picture from the previous slot can't be published
  // under this key.
  for (int i = 0; i < 3; ++i) {
    *found = {};
    reading = StartCoroutine(MoreGameSave::GetBannerAsync(kSlots[i], keep));
    co_await reading;
    PublishCached(kSlots[i], found->first, found->second);
  }
  // Set before firing, so a routine woken by the signal already sees the flag. Both happen even if
  // no slot held a picture.
  IsLoadedFromMemory = true;
  LoadedFromMemory().Fire();
  if (callback) callback();
}

void MoreGamesController::PublishCached(std::string_view key, const PictureRef& picture,
                                        const std::string& link) {
  if (!picture) {
    MoreGameSave::Clear(std::string(key));
  } else if (key == MoreGameSave::keyBanner) {
    // The link goes first because assigning the picture raises OnLoadBanner at once, and a
    // listener reading ourBanerUrl must find the link that belongs to it.
    ourBanerUrl = link;
    ourBanner = picture;
  } else if (key == MoreGameSave::keyMoreGame) {
    Sprite = picture;
    URL = link;
  } else {
    ourInterstitial = picture;
    ourinterstitialUrl = link;
  }
}

// Every early return leaves IsLoadedFromServer false and its signal unfired, so the signal means
// that the whole feed was applied, not just that the request ended.
Routine MoreGamesController::Load() {
  std::string server = ServerUrl();
  if (server.empty()) {
    Debug::Log("MoreGame: no promotion server is configured; showing the cached promotions");
    co_return;
  }
  std::string url = server + RequestPath();
  auto request = WebRequest::Get(url, feedOptions);
  // The request is out already; being offline only delays reading its answer.
  while (Network::Reachability(url) == NetworkReachability::NotReachable)
    co_await WaitForSeconds(60);
  co_await request->done;

  if (!request->error.empty()) {
    // Refused, timed out, a certificate not trusted, a body over the cap, a server error or a
    // captive portal's page: told whether a body came or not, and that body is nothing of ours.
    Debug::LogError("Error on load MoreGame. Url:" + url + " err:" + request->error);
    co_return;
  }
  // An empty body or a plain "no" means there is nothing to apply; the cached promotions stay and
  // no error is logged.
  if (request->text.empty() || request->text == "no") co_return;
  auto read =
      RunInBackground<Feed>([body = std::move(request->text)] { return Feed::Parse(body); });
  request.reset();
  co_await read->done;
  // A reference into the result that read owns, so read has to live until the last step below.
  const Feed& feed = *read->result;
  // The feed is applied up to the step where parsing ended. If endsAt is Image, the Image check
  // fails, logs the failure and ends the routine, while the pacing set before it stays in force.
  auto reaches = [&](Feed::Step step) {
    if (feed.endsAt > step) return true;
    Debug::LogError("MoreGame feed stops: " + feed.failure);
    return false;
  };
  // A picture that does not decode is neither shown nor cached: the slot keeps what it had.
  auto usable = [](const Feed::Promotion& p, const char* key) {
    if (!p.present) return false;
    if (!p.picture)
      Debug::LogError(std::string("MoreGame: the feed's picture for ") + key +
                      " does not decode; keeping the cached one");
    return p.picture != nullptr;
  };

  if (!reaches(Feed::Step::Frequency)) co_return;
  if (feed.frequency)
    Velmora::Ads::AdsController::setDelayBetweenInterestitial(Feed::PacingSeconds(*feed.frequency));

  if (!reaches(Feed::Step::Image)) co_return;
  if (usable(feed.image, MoreGameSave::keyMoreGame)) {
    Sprite = feed.image.picture;
    // Without a link the new picture shows with the URL published earlier, and nothing is saved,
    // since a slot is stored as a picture together with its link.
    if (feed.image.link) {
      URL = *feed.image.link;
      MoreGameSave::SaveBanner(MoreGameSave::keyMoreGame, feed.image.bytes, URL);
    }
    // Other code runs between the slots, so for a frame it can see the new Sprite beside the old
    // banner.
    co_await NextFrame();
  }

  if (!reaches(Feed::Step::ImageSmall)) co_return;
  if (usable(feed.imageSmall, MoreGameSave::keyBanner)) {
    if (feed.imageSmall.link) ourBanerUrl = *feed.imageSmall.link;
    ourBanner = feed.imageSmall.picture;
    if (feed.imageSmall.link)
      MoreGameSave::SaveBanner(MoreGameSave::keyBanner, feed.imageSmall.bytes, ourBanerUrl);
    co_await NextFrame();
  }

  if (!reaches(Feed::Step::ImageInterstitial)) co_return;
  if (usable(feed.imageInterstitial, MoreGameSave::keyInterstitial)) {
    ourInterstitial = feed.imageInterstitial.picture;
    if (feed.imageInterstitial.link) {
      ourinterstitialUrl = *feed.imageInterstitial.link;
      MoreGameSave::SaveBanner(MoreGameSave::keyInterstitial, feed.imageInterstitial.bytes,
                               ourinterstitialUrl);
    }
    co_await NextFrame();
  }

  if (!reaches(Feed::Step::ExtraData)) co_return;
  // Any non-empty text hides the button, even "0"; an empty or absent value removes the stored
  // choice. A feed with no extra data leaves the choice as it was.
  if (feed.hasExtraData) MoreGameShowState::SetState(feed.disableMoreGame.value_or("").size() > 0);

  if (!reaches(Feed::Step::AdsPriority)) co_return;
  if (feed.adsPriority) Velmora::Ads::AdsController::SetAdsOrder(*feed.adsPriority);

  // Comes last because MoreGamesButton, once woken, reads Sprite, URL and NeedDisable straight
  // away, so all three must be settled by then.
  IsLoadedFromServer = true;
  LoadedFromServer().Fire();
}

}  // namespace MoreGames
