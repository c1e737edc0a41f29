// The settings panel: sound and music switches, the rating link and the privacy page, which
// opens only behind the adult check.
#pragma once
#include <string>

#include "platform/assets.h"
#include "platform/scene.h"
#include "platform/ui.h"

class SettingsController : public engine::Component {
 public:
  engine::Image* soundImage = nullptr;
  engine::PictureRef soundONImage, soundOFFImage;
  engine::Image* musicImage = nullptr;
  engine::PictureRef musicONImage, musicOFFImage;
  /// The maker's privacy page.
  std::string privacyUrl = PrivacyPageUrl();

  void Start() override;
  void OnEnable() override;

  void initSoundMusicMode();
  void SwitchSoundMode();
  void SwitchMusicMode();
  void RateAsClick();
  void ClickPrivacy();
  /// Opens the grown-ups' corner (age, play time, what was played) behind the adult check.
  void ClickParents();
  engine::GameObject* parentsPanel = nullptr;
  engine::Text* parentsText = nullptr;

  /// SHADOW_MATCH_PRIVACY_URL, else the game's parameters, else the maker's default page.
  static std::string PrivacyPageUrl();
};
