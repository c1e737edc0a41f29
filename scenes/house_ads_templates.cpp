#include "scenes/house_ads_templates.h"

#include <nlohmann/json.hpp>

#include "ads/adapters/BannerController.h"
#include "ads/adapters/InterstitialBannerController.h"
#include "platform/assets.h"
#include "platform/ui.h"
#include "shell/GlobalController.h"
#include "shell/Links.h"

using namespace engine;

namespace {
std::string MoreGamesPage() {
  return Links::Read().MoreGamesUrl;
}
}  // namespace

ObjectTemplate HouseInterstitialTemplate() {
  return {"InterstitialBanner", [](GameObject& go) {
            go.SetSize({1920, 1080});
            go.AddComponent<CoverScreen>();          // the whole window, whatever its shape
            auto& shade = go.AddComponent<Image>();  // swallows taps meant for the game
            shade.color = {0, 0, 0, 1};              // nothing of the game shows around the picture
            go.AddComponent<CoverScreen>();          // the whole window, whatever its shape
            auto& inter = go.AddComponent<InterstitialBannerController>();

            auto& picture = GameObject::Create("InterstitialPicture", &go);
            picture.SetSize({1280, 720});  // the designed size, fitted to the screen on show
            auto& image = picture.AddComponent<Image>();
            image.preserveAspect = true;
            picture.AddComponent<Button>().onClick.Add([&inter] { inter.click(); });
            // Says it is an advertisement, in the picture's top-left corner.
            auto& badge = GameObject::Create("AdBadge", &picture);
            badge.SetSize({200, 64});  // placed once the picture is fitted
            auto& badgeImage = badge.AddComponent<Image>();
            badgeImage.color = {0.98f, 0.74f, 0.05f, 1};
            badgeImage.raycastTarget = false;
            auto& word = GameObject::Create("Text", &badge);
            word.SetSize({200, 64});
            auto& wordText = word.AddComponent<Text>();
            wordText.fontSize = 40;
            wordText.font = "Fonts/Andika-Bold";
            wordText.color = {0.13f, 0.13f, 0.15f, 1};
            wordText.raycastTarget = false;
            if (auto* gc = GlobalController::current.get()) wordText.text = gc->GetText("AdBadge");

            auto& close = GameObject::Create("InterstitialClose", &go);
            close.localPosition = {800, 390, 0};  // stays inside the screen once fitted
            // Upright, the picture fills the width: the X sits in its top-right corner.
            close.AddComponent<PortraitLayout>().position = Vec3{440, 210, 0};
            auto& closeImage = close.AddComponent<Image>();
            closeImage.picture = Assets::LoadPicture("Textures/UI/Close");
            closeImage.SetNativeSize();
            close.AddComponent<Button>().onClick.Add([&inter] { inter.Destroy(); });
            close.SetActive(false);

            inter.image = &image;
            inter.closeBtn = &close;
            inter.adBadge = &badge;
            inter.waitShowCloseBtn = 3;
            // No picture of our own yet: without the feed's, no house interstitial shows.
            inter.defaultUrlAndroid = inter.defaultUrlAndroidHMS = inter.defaultUrlIOS =
                MoreGamesPage();
          }};
}

void HouseBannerPlace(GameObject& place) {
  auto& banner = place.AddComponent<BannerController>();
  banner.dependOnWidth = false;  // the banner keeps the place's height, centred on it
  banner.defaultUrlAndoid = banner.defaultUrlAndoidHMS = banner.defaultUrlIOS = MoreGamesPage();
  banner._autoshow = true;
}
