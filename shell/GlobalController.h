// The application-wide controller: made once in the loader scene, persistent until the process
// ends, reached by every scene through `current`. Holds the asset roots, the game's text table
// and the entry points for ads and outward links.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/LocalisationText.h"
#include "shell/PackFolders.h"

class GlobalController : public engine::Component {
 public:
  static engine::Ref<GlobalController> current;

  std::string russianLocalisationTextAssetPath = "Localisation/Russian";
  std::string englishLocalisationTextAssetPath = "Localisation/English";
  std::string spanishLocalisationTextAssetPath = "Localisation/Spanish";
  std::string frenchLocalisationTextAssetPath = "Localisation/French";
  std::string germanLocalisationTextAssetPath = "Localisation/German";
  std::string portugueseLocalisationTextAssetPath = "Localisation/Portuguese";
  std::string localisationTextJSONString;
  std::string itemsImagesPath = PackFolders::kItemsRoot;
  std::string backgroundsImagesPath = PackFolders::kBackgroundsRoot;
  std::string balloonsImagesPath = "Textures/Balloons/Tipe1/";
  /// Raised once the help hand has shown how to press a placed item; this process only.
  bool isItemPressHelpAnimationAlreadyShow = false;
  std::map<std::string, LocalisationText> activeLocalisation;
  engine::PictureRef dynamicBannerSprite;
  std::string dynamicBannerURL;
  std::string _rateUsGameLink;

  void Awake() override;
  void Start() override;

  void ShowInterstitial();
  void ShowBanner();
  void HideBanner();
  void RateGame();
  void SetRateUsGameLink(const std::string& rateUsGameLink);
  /// The current controller's SetRateUsGameLink, or none while there is no controller.
  static std::function<void(const std::string&)> RateUsGameLinkSetter();
  void OpenKickStarterGameURL();
  engine::PictureRef getDynamicBannerSprite() const { return dynamicBannerSprite; }
  void ReloadScene();

  void LoadLanguage();
  std::string GetText(const std::string& textKey) const;
  void SetText(engine::Text* label, const std::string& textKey, bool setSize);
};
