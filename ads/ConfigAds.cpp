/*
 * Turns the JSON asset into one configuration record per run and answers for the running platform.
 * Load parses the text through FromJson, which starts from the member defaults and replaces only
 * what it can read. The id getters and setters choose the iOS or Android member at each call, and
 * template names are looked up only when asked for, so a change to the record shows in the next
 * read.
 */
#include "ads/ConfigAds.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "platform/assets.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/templates.h"

using namespace engine;

namespace Velmora::Ads {

namespace {
struct Loaded {
  // Set before the read, so a missing or malformed asset is tried and logged once per run, not at
  // every Load.
  bool tried = false;
  std::optional<ConfigAds> record;
};
PerRun<Loaded> g_loaded;

bool IsIOS() {
  return Device::platform() == RuntimePlatform::IPhonePlayer;
}

template <class T>
void Read(const nlohmann::json& j, const char* key, T& field) {
  auto it = j.find(key);
  // An absent or null key leaves the field alone: without "_delayBetweenInterestitial" the
  // interval stays 60.
  if (it == j.end() || it->is_null()) return;
  try {
    // The conversion finishes before the assignment, so a wrong type throws with the field still
    // unchanged, and the remaining keys are read as usual.
    field = it->get<T>();
  } catch (const std::exception&) {
    Debug::LogError(std::string("ADS! Ads: ") + key + " has the wrong type");
  }
}
}  // namespace

std::optional<ConfigAds> ConfigAds::FromJson(std::string_view text) {
  // The last argument turns parse exceptions off; malformed text comes back as a discarded value,
  // tested next.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Debug::LogError("ADS! Ads: not a JSON object");
    return std::nullopt;
  }
  ConfigAds c;
  Read(j, "_interestitialAndroidId", c._interestitialAndroidId);
  Read(j, "_rewardAndroidId", c._rewardAndroidId);
  Read(j, "_bannerAndroidId", c._bannerAndroidId);
  Read(j, "_interestitialIOSId", c._interestitialIOSId);
  Read(j, "_rewardIOSId", c._rewardIOSId);
  Read(j, "_bannerIOSId", c._bannerIOSId);
  Read(j, "_delayBetweenInterestitial", c._delayBetweenInterestitial);
  Read(j, "delayAdsFirst", c.delayAdsFirst);
  Read(j, "delayOneDay", c.delayOneDay);
  Read(j, "interstitialPrefab", c.interstitialPrefab);
  Read(j, "_appodealId", c._appodealId);
  Read(j, "_unityBannerName", c._unityBannerName);
  Read(j, "_unityInterstName", c._unityInterstName);
  Read(j, "_unityRewardName", c._unityRewardName);
  Read(j, "_unityGameIDAndroid", c._unityGameIDAndroid);
  Read(j, "_unityGameIdIOS", c._unityGameIdIOS);
  Read(j, "_gdprWnd", c._gdprWnd);
  // Read as text first, so an unknown name costs only itself; an element that is not a string
  // fails the conversion and leaves the whole list empty.
  std::vector<std::string> order;
  Read(j, "_defaultOrderAds", order);
  for (auto& name : order) {
    if (auto ads = AdsFromString(name))
      c._defaultOrderAds.push_back(*ads);
    else
      Debug::LogError("ADS! Ads: no network called '" + name + "' in the default order, skipped");
  }
  return c;
}

ConfigAds* ConfigAds::Load() {
  auto& loaded = *g_loaded;
  if (!loaded.tried) {
    loaded.tried = true;
    if (auto text = Assets::LoadText("Ads"))
      loaded.record = FromJson(*text);
    else
      Debug::LogError("ADS! The ad configuration \"Ads\" was not found");
  }
  // Points into the per-run state: callers share and may edit this record, but do not own it.
  return loaded.record ? &*loaded.record : nullptr;
}

const std::string& ConfigAds::InterestitialId() const {
  return IsIOS() ? _interestitialIOSId : _interestitialAndroidId;
}
const std::string& ConfigAds::RewardId() const {
  return IsIOS() ? _rewardIOSId : _rewardAndroidId;
}
const std::string& ConfigAds::BannerId() const {
  return IsIOS() ? _bannerIOSId : _bannerAndroidId;
}
const std::string& ConfigAds::UnityGameID() const {
  return IsIOS() ? _unityGameIdIOS : _unityGameIDAndroid;
}
void ConfigAds::SetInterestitialId(std::string id) {
  (IsIOS() ? _interestitialIOSId : _interestitialAndroidId) = std::move(id);
}
void ConfigAds::SetRewardId(std::string id) {
  (IsIOS() ? _rewardIOSId : _rewardAndroidId) = std::move(id);
}
void ConfigAds::SetBannerId(std::string id) {
  (IsIOS() ? _bannerIOSId : _bannerAndroidId) = std::move(id);
}
void ConfigAds::SetUnityGameID(std::string id) {
  (IsIOS() ? _unityGameIdIOS : _unityGameIDAndroid) = std::move(id);
}

ObjectTemplate ConfigAds::InterstitialPrefab() const {
  return Templates::Find(interstitialPrefab);
}

GameObject* ConfigAds::GDPRWnd() const {
  auto t = Templates::Find(_gdprWnd);
  if (!t) {
    Debug::LogError("ADS! No consent window template '" + _gdprWnd + "'");
    return nullptr;
  }
  return &GameObject::Instantiate(t);
}

void ConfigAds::Fill(const std::string& admobInter, const std::string& admobReward,
                     const std::string& admobbanner, const std::string& /*unityAds*/,
                     const std::string& appodeal) {
  // Arguments are copied as given, so an empty one replaces the old id too.
  _interestitialAndroidId = _interestitialIOSId = admobInter;
  _rewardAndroidId = _rewardIOSId = admobReward;
  _bannerAndroidId = _bannerIOSId = admobbanner;
  _appodealId = appodeal;
}

}  // namespace Velmora::Ads
