// The house banner's place in a scene (the object tagged "banner"): draws the feed's banner
// picture, or the fallback for the device language, against the top edge of the screen on the
// immediate-mode pass while `showBanner` is set; a tap on it opens its link.
//
//   auto& place = GameObject::Create("TopBannerPlace", &canvas);
//   place.tag = "banner";
//   place.SetSize({1280, 100});
//   place.AddComponent<BannerController>().defaultUrlAndoid = "https://example.org/apps";
#pragma once
#include <string>

#include "ads/BannerPos.h"
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene.h"

class BannerController : public engine::Component {
 public:
  struct AdBanner {
    int x = 0, y = 0;
  };

  bool dependOnWidth = true;  // true keeps the place's width, false its height
  static engine::Ref<BannerController> instance;
  engine::PictureRef defaultSpriet;     // fallback for Belarusian, Russian and Ukrainian
  engine::PictureRef defaultEngSprite;  // fallback for every other language
  std::string defaultUrlAndoid;
  std::string defaultUrlAndoidHMS;
  std::string defaultUrlIOS;
  engine::PictureRef texture;
  std::string url;
  bool showBanner = false;
  engine::Rect rect;  // window pixels, top-left origin
  engine::GameObject* _sizePlaceBanner = nullptr;
  engine::Rect world;
  float _widthAdmob = 320;
  float _heightAdmob = 50;
  bool _autoshow = true;
  /// The word on the banner's "Ad" badge, in the game's language.
  std::string adBadge;
  /// The letters of every house ad's "Ad" badge, in reference units: at least 12 CSS pixels
  /// tall on a phone, where a reference unit is a third of one or more.
  static constexpr float kAdBadgeFont = 60;
  static constexpr engine::Color kAdBadgeColor{0.98f, 0.74f, 0.05f, 1};  // an ad label's yellow
  static constexpr engine::Color kAdBadgeInk{0.13f, 0.13f, 0.15f, 1};
  /// The badge around `word` in reference units: room for its letters, descenders included.
  static engine::Vec2 AdBadgeSize(const std::string& word);

  void Ini(const engine::PictureRef& picture, const std::string& link);
  void show(bool val) { showBanner = val; }
  bool isShow() const { return showBanner; }
  Velmora::Ads::BannerPos Pos() const { return Velmora::Ads::BannerPos::top; }

  /// The window rectangle of a layout rectangle, moved up to the top edge (y = 0).
  static engine::Rect GetScreenCoordinates(const engine::GameObject& element);
  static engine::Rect GetScreenSize(const engine::GameObject& element) {
    return GetScreenCoordinates(element);
  }
  engine::GameObject* GetGlobalSizePlace() const { return _sizePlaceBanner; }
  /// The screen's density: dots per inch ÷ 160, halves to even, and never below 1.
  static int DensityScale(float dpi);
  static int DensityScale();
  AdBanner GetSize() const;
  static int bannerSizeToPixels(int size) { return size * DensityScale(); }
  static int pixelsToBannerSize(int size) { return size / DensityScale(); }
  engine::Vec2 AdmobBannerScreenSize() const;
  engine::Rect AdmobBannerWorldSize();

  void Awake() override;
  void Start() override;
  void OnGUI() override;
  void OnDestroy() override;

 private:
  void OnLoadBanner(const engine::PictureRef& picture);
  void Refit();
  std::uint64_t _subscription = 0;
};
