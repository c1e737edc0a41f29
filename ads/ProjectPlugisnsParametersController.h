// ProjectPlugisnsParametersController: when its object is made (in the loader scene, before the
// mediation starts), replaces the ad ids and the rating link with those of a JSON parameters
// file. Only values the file has replace: a missing id or link keeps the working one. The
// AdMob rewarded id and the Appodeal id are always emptied (this build shows no rewarded
// AdMob videos). Logs "Replace ids".
#pragma once
#include <functional>
#include <string>

#include "platform/handle.h"
#include "platform/json.h"
#include "platform/scene.h"

struct ChartboostParameters {
  std::string ChartboostAppID, ChartboostAppSignature;
};
struct AdMobParameters {
  std::string InterestitialId, BannerId;
};
struct UnityParameters {
  std::string IdAndroid, IdIOS;
};
/// The parameters file: {"RateUsGameLink":…,"AdMobParameters":{"InterestitialId":…},…}.
struct ProjectPlugisnsParameters {
  std::string RateUsGameLink;
  std::string GoogleAnalyticsTrackingCode;      // read, not used
  ::ChartboostParameters ChartboostParameters;  // read, not used
  ::AdMobParameters AdMobParameters;
  ::UnityParameters UnityParameters;
};
JSON_RECORD(ChartboostParameters, ChartboostAppID, ChartboostAppSignature)
JSON_RECORD(AdMobParameters, InterestitialId, BannerId)
JSON_RECORD(UnityParameters, IdAndroid, IdIOS)
JSON_RECORD(ProjectPlugisnsParameters, RateUsGameLink, GoogleAnalyticsTrackingCode,
            ChartboostParameters, AdMobParameters, UnityParameters)

class ProjectPlugisnsParametersController : public engine::Component {
 public:
  static engine::Ref<ProjectPlugisnsParametersController> current;

  std::string projectPlugisnsParametersJSONFilePath;  // asset path of the parameters file
  /// Who keeps the game's rating link: answers its setter, or none while nobody keeps it yet
  /// (then nothing is replaced). Set by the scene: the ad code knows nothing of the shell.
  std::function<std::function<void(const std::string&)>()> rateUsGameLinkKeeper;
  ProjectPlugisnsParameters currentProjectPlugisnsParameters;

  void Awake() override;
};
