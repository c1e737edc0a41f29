#include "ads/AdsController.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "ads/FirstRunData.h"
#include "ads/OrderAds.h"
#include "platform/datetime.h"
#include "platform/jobs.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"

using namespace engine;

namespace Velmora::Ads {

namespace {
struct State {
  std::vector<std::shared_ptr<IAdsWrapper>> _adsOrder;  // the live adapters, in network order
  // Adapters an order change dropped: kept, since jobs they posted or retries they armed can
  // still reach them.
  std::vector<std::shared_ptr<IAdsWrapper>> retired;
  std::vector<std::pair<AdsController::CheckId, std::function<bool()>>> CheckCanShowBanner;
  AdsController::CheckId nextCheck = 0;
  DateTime::TimePoint _firstRunData{};
  bool _isIniSdk = false;
  bool _fullScreenUp = false;            // an interstitial or rewarded video holds the whole screen
  int _bannerCovers = 0;                 // windows open that the banner must not cover
  std::weak_ptr<IAdsWrapper> _bannerBy;  // the network whose banner is on screen, until hidden
  std::vector<std::function<bool()>> _NeedIniAds;
  std::optional<bool> _NPA = false;
  std::function<void(bool)> _rewardCallback;
  ConfigAds* _config = nullptr;
  double _timeLastShowInterstitial = 0;
  std::vector<std::string> _orderAds{"AdMob", "UnityAds", "Our"};
  std::map<std::string, AdsController::Factory> networks;  // this run's own entries (tests)
};
PerRun<State> g;

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "(none)" : out;
}

// The names that can take part, in order: text forms of networks, each once.
std::vector<std::string> Usable(const std::vector<std::string>& order) {
  std::vector<std::string> out;
  for (auto& name : order) {
    if (!AdsFromString(name))
      Debug::LogWarning("ADS! No network called '" + name + "': skipped");
    else if (std::find(out.begin(), out.end(), name) != out.end())
      Debug::LogWarning("ADS! " + name + " named twice in the order: the second dropped");
    else
      out.push_back(name);
  }
  return out;
}

AdsController::Factory FactoryFor(const std::string& name) {
  if (auto it = g->networks.find(name); it != g->networks.end()) return it->second;
  return nullptr;
}

// A place for the top banner in the current scene (the menu and the board have one).
bool BannerPlaceExists() {
  return GameObject::FindWithTag("banner") != nullptr;
}
}  // namespace

PerRun<Multicast<>> AdsController::OnShowInterstitial;
PerRun<Multicast<>> AdsController::OnRewardLoaded;
PerRun<Multicast<>> AdsController::OnLoadBanner;

void AdsController::Init() {
  auto& s = *g;
  if (!s._NeedIniAds.empty()) {
    bool allowed = true;
    for (auto& gate : s._NeedIniAds) allowed = gate();  // the last one registered decides
    if (!allowed) return;
  }
  OrderAds::OnChangeOrder->Add([](const std::vector<std::string>& order) {
    // The promotion feed may hand the order over from its own thread: adapters are touched
    // on the game thread only.
    if (MainThread::IsGameThread())
      ApplyOrder(order);
    else
      MainThread::Post([order] { ApplyOrder(order); });
  });
  s._firstRunData = FirstRunData::RunData();
  s._config = ConfigAds::Load();
  if (!s._config) {
    Debug::LogError("ADS! Without the ad configuration no ads are shown this run");
    return;
  }
  std::vector<std::string> order;
  if (OrderAds::Load(order)) {
    Debug::Log("ADS! Stored network order: " + Joined(order));
  } else {
    for (Ads a : s._config->DefaultOrderAds()) order.emplace_back(ToString(a));
    const bool unreadable = PlayerPrefs::HasKey(OrderAds::ORDER_NAME);
    Debug::Log(std::string("ADS! ") +
               (unreadable ? "Stored order unreadable, default" : "Default") +
               " network order: " + Joined(order));
    // Said once: the unreadable value goes, and later starts take the default without a word
    // until a feed sends an order again.
    if (unreadable) PlayerPrefs::DeleteKey(OrderAds::ORDER_NAME);
  }
  s._orderAds = Usable(order);
  s._timeLastShowInterstitial = Time::realtimeSinceStartup();
  IniSDKs();
}

void AdsController::IniSDKs() {
  auto& s = *g;
  if (s._isIniSdk) return;
  s._isIniSdk = true;
  Debug::Log("ADS! Start, network order: " + Joined(s._orderAds));
  for (auto& name : s._orderAds) {
    auto make = FactoryFor(name);
    auto adapter = make ? make(*s._config) : nullptr;
    if (!adapter) {
      Debug::LogWarning("ADS! No adapter for " + name + " in this build: skipped");
      continue;
    }
    s._adsOrder.push_back(adapter);
    IAdsWrapper& a = *adapter;
    a.OnInterstShow.Add([](IAdsWrapper&) {
      g->_fullScreenUp = true;
      OnShowInterstitial->Invoke();
    });
    a.OnInterstClose.Add([](IAdsWrapper&) {
      g->_fullScreenUp = false;
      ShowBanner();
    });
    a.OnRewardShow.Add([](IAdsWrapper&) {
      g->_fullScreenUp = true;
      OnShowInterstitial->Invoke();
    });
    a.OnRewardClose.Add([](IAdsWrapper&) {
      g->_fullScreenUp = false;
      ShowBanner();
    });
    a.OnRewarded.Add([](IAdsWrapper&) { RewardAnswer(true); });
    a.OnRewardClose.Add([](IAdsWrapper&) { RewardAnswer(false); });
    a.OnRewardedLoaded.Add([](IAdsWrapper&) { OnRewardLoaded->Invoke(); });
    a.OnLoadedBanner.Add([](IAdsWrapper&) { OnLoadBanner->Invoke(); });
    a.Ini(s._NPA.value_or(false));
  }
}

bool AdsController::IsFullScreenUp() {
  return g->_fullScreenUp;
}

void AdsController::AddCheckNeedIniAds(std::function<bool()> predicate) {
  if (predicate) g->_NeedIniAds.push_back(std::move(predicate));
}

AdsController::CheckId AdsController::AddCheckShowAds(std::function<bool()> predicate) {
  auto& s = *g;
  s.CheckCanShowBanner.emplace_back(++s.nextCheck, std::move(predicate));
  return s.nextCheck;
}

void AdsController::DelCheckShowAds(CheckId id) {
  auto& checks = g->CheckCanShowBanner;
  auto it = std::find_if(checks.begin(), checks.end(), [id](auto& c) { return c.first == id; });
  if (it != checks.end()) checks.erase(it);
}

bool AdsController::CanShow() {
  // A copy: a veto may add or remove vetoes.
  auto checks = g->CheckCanShowBanner;
  for (auto& [id, check] : checks)
    if (check && !check()) return false;
  return true;
}

int AdsController::chengeDelayTime() {
  auto& s = *g;
  if (!s._isIniSdk) return -1;
  const double elapsed =
      std::chrono::duration<double>(DateTime::UtcNow() - s._firstRunData).count();
  const int interval = static_cast<int>(s._config->DelayBetweenInterestitial());
  if (elapsed < static_cast<long>(s._config->delayAdsFirst)) return -1;
  if (elapsed < static_cast<long>(s._config->delayOneDay)) return 2 * interval;
  return interval;
}

bool AdsController::ShowInterst() {
  auto& s = *g;
  if (!s._isIniSdk) return false;
  if (!CanShow()) return false;
  const int d = chengeDelayTime();
  if (d < 1) return false;
  if (Time::realtimeSinceStartup() - s._timeLastShowInterstitial < d) return false;
  s._timeLastShowInterstitial = Time::realtimeSinceStartup();
  HideBanner();
  auto adapters = s._adsOrder;  // an adapter may change the order while it shows
  for (auto& a : adapters)
    if (a->ShowInterst()) return true;
  return false;
}

void AdsController::ShowBanner() {
  if (!g->_isIniSdk || !BannerPlaceExists()) return;
  ShowBannerAt(BannerPos::top);
}

void AdsController::ShowBannerAt(BannerPos pos) {
  auto& s = *g;
  if (!s._isIniSdk || chengeDelayTime() < 1 || !CanShow()) return;
  // Nothing comes up over a window or a full-screen ad, whoever asks (a banner loading late).
  if (s._bannerCovers > 0 || s._fullScreenUp) return;
  auto adapters = s._adsOrder;
  for (size_t i = 0; i < adapters.size(); ++i) {
    if (!adapters[i]->ShowBanner(pos)) continue;
    s._bannerBy = adapters[i];
    // One banner at a time: the first in the order that has one takes the place, and any
    // other network's loaded banner leaves the screen.
    for (size_t j = 0; j < adapters.size(); ++j)
      if (j != i && adapters[j]->IsBannerExist(pos)) adapters[j]->HideBanner();
    return;
  }
}

void AdsController::CoverBanner(bool covered) {
  auto& s = *g;
  s._bannerCovers = std::max(0, s._bannerCovers + (covered ? 1 : -1));
  if (covered) {
    HideBanner();
    return;
  }
  if (s._bannerCovers > 0 || !s._isIniSdk || !BannerPlaceExists()) return;
  // The last window gone: the first network holding a banner shows it again; none is asked
  // for a new one.
  if (chengeDelayTime() < 1 || !CanShow() || s._fullScreenUp) return;
  auto adapters = s._adsOrder;
  for (size_t i = 0; i < adapters.size(); ++i) {
    if (!adapters[i]->IsBannerExist(BannerPos::top) || !adapters[i]->ShowBanner(BannerPos::top))
      continue;
    s._bannerBy = adapters[i];
    for (size_t j = i + 1; j < adapters.size(); ++j)
      if (adapters[j]->IsBannerExist(BannerPos::top)) adapters[j]->HideBanner();
    return;
  }
}

void AdsController::HideBanner() {
  if (!g->_isIniSdk) return;
  g->_bannerBy.reset();
  auto adapters = g->_adsOrder;
  for (auto& a : adapters) a->HideBanner();
}

std::optional<Ads> AdsController::BannerShownBy() {
  auto& s = *g;
  auto by = s._bannerBy.lock();
  if (!by || std::find(s._adsOrder.begin(), s._adsOrder.end(), by) == s._adsOrder.end())
    return std::nullopt;
  return by->Name();
}

bool AdsController::IsExistBanner(Ads ads, BannerPos pos) {
  if (!g->_isIniSdk) return false;
  for (auto& a : g->_adsOrder)
    if (a->Name() == ads) return a->IsBannerExist(pos);
  return false;
}

void AdsController::ShowReward(std::function<void(bool)> callback) {
  auto& s = *g;
  if (!s._isIniSdk) return;
  s._rewardCallback = std::move(callback);
  auto adapters = s._adsOrder;
  for (auto& a : adapters)
    if (a->ShowReward()) return;
}

void AdsController::RewardAnswer(bool earned) {
  // Taken first: the callback may ask for the next video, which must stay pending.
  auto callback = std::exchange(g->_rewardCallback, nullptr);
  if (callback) callback(earned);
}

bool AdsController::IsRewardExist() {
  if (!g->_isIniSdk) return false;
  for (auto& a : g->_adsOrder)
    if (a->IsRewardedExist()) return true;
  return false;
}

void AdsController::SetAdsOrder(const std::vector<std::string>& order) {
  g->_orderAds = order;
  OrderAds::Save(order);
}

void AdsController::ApplyOrder(const std::vector<std::string>& given) {
  auto& s = *g;
  if (s._adsOrder.empty()) return;
  const auto order = Usable(given);
  // Networks the new order no longer names leave now; a reordering and networks it adds wait
  // for the next start.
  for (size_t i = 0; i < s._adsOrder.size();) {
    auto adapter = s._adsOrder[i];
    const std::string name(ToString(adapter->Name()));
    if (std::find(order.begin(), order.end(), name) != order.end()) {
      ++i;
      continue;
    }
    adapter->HideBanner();
    s._adsOrder.erase(s._adsOrder.begin() + static_cast<long>(i));
    s.retired.push_back(adapter);
    Debug::Log("ADS! " + name + " left the mediation with the new order");
  }
}

void AdsController::setDelayBetweenInterestitial(float val) {
  if (!g->_isIniSdk) return;
  g->_config->SetDelayBetweenInterestitial(val);
}

void AdsController::SetNetwork(std::string name, Factory factory) {
  g->networks[std::move(name)] = std::move(factory);
}

void AdsController::OfferNetwork(std::string name, Factory factory) {
  g->networks.try_emplace(std::move(name), std::move(factory));
}

}  // namespace Velmora::Ads
