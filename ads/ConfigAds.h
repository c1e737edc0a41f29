// ConfigAds: the ad configuration record, the asset "Ads" (assets/Ads.json): ad unit ids,
// placement names, game ids, pacing and the default network order. The two templates are
// named as text and looked up among the registered object templates.
//
//   ConfigAds* config = ConfigAds::Load();          // the run's one record, or nullptr
//   if (config) config->Fill(inter, "", banner, "", "");
//
// Load() hands out the same record for the whole run, so changes made to it (the parameters
// file's ids, the promotion feed's interval) hold for every later reader. Nothing is stored.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/Ads.h"
#include "platform/scene.h"

namespace Velmora::Ads {

class ConfigAds {
 public:
  std::string _interestitialAndroidId;
  std::string _rewardAndroidId;
  std::string _bannerAndroidId;
  std::string _interestitialIOSId;
  std::string _rewardIOSId;
  std::string _bannerIOSId;
  float _delayBetweenInterestitial = 60;  // seconds between interstitials after the first day
  float delayAdsFirst = 0;         // seconds after the first run with no interstitial and no banner
  float delayOneDay = 0;           // seconds of the first-run period, when the interval is doubled
  std::string interstitialPrefab;  // template name of the house interstitial
  std::string _appodealId;
  std::string _unityBannerName;
  std::string _unityInterstName;
  std::string _unityRewardName;
  std::string _unityGameIDAndroid;
  std::string _unityGameIdIOS;
  std::string _gdprWnd;  // template name of the consent window
  std::vector<Ads> _defaultOrderAds;

  /// The record at "Ads", read on first use in the run; nullptr (logged) when it is missing
  /// or unreadable.
  static ConfigAds* Load();
  /// Reads a record from JSON text; a name in the default order that is no network is
  /// skipped with a log line. Nothing when the text is no JSON object (logged).
  static std::optional<ConfigAds> FromJson(std::string_view text);

  // The running platform's values (the Android ones on every platform but iOS).
  const std::string& InterestitialId() const;
  const std::string& RewardId() const;
  const std::string& BannerId() const;
  const std::string& UnityGameID() const;
  void SetInterestitialId(std::string id);
  void SetRewardId(std::string id);
  void SetBannerId(std::string id);
  void SetUnityGameID(std::string id);
  const std::string& AppodealId() const { return _appodealId; }
  float DelayBetweenInterestitial() const { return _delayBetweenInterestitial; }
  void SetDelayBetweenInterestitial(float seconds) { _delayBetweenInterestitial = seconds; }
  const std::vector<Ads>& DefaultOrderAds() const { return _defaultOrderAds; }
  const std::string& UntiyBannerName() const { return _unityBannerName; }
  const std::string& UnityInterstName() const { return _unityInterstName; }
  const std::string& UntiyRewarded() const { return _unityRewardName; }
  /// The house interstitial's template (empty when its name is not registered).
  engine::ObjectTemplate InterstitialPrefab() const;
  /// A new consent window from its template, each time; nullptr (logged) when there is none.
  engine::GameObject* GDPRWnd() const;

  /// Overwrites, for both platforms, the AdMob interstitial, rewarded and banner ids and the
  /// Appodeal id. The Unity Ads id is not touched (its caller sets it apart).
  void Fill(const std::string& admobInter, const std::string& admobReward,
            const std::string& admobbanner, const std::string& unityAds,
            const std::string& appodeal);
};

}  // namespace Velmora::Ads
