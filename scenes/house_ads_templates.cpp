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
            auto& inter = go.AddComponent<InterstitialBannerController>();

            auto& picture = GameObject::Create("InterstitialPicture", &go);
            picture.SetSize({1280, 720});  // the designed size, fitted to the window on show
            auto& image = picture.AddComponent<Image>();
            image.preserveAspect = true;
            // Says it is an advertisement, in the picture's top-left corner.
            auto& badge = AdBadge(picture);  // placed again once the picture is fitted

            // The link is a labelled button on the card, not the whole picture: a child's
            // next drag, begun where the picture now lies, opens nothing.
            auto& open = GameObject::Create("InterstitialOpen", &picture);
            open.SetSize({460, 120});  // placed once the picture is fitted
            auto& openImage = open.AddComponent<Image>();
            openImage.color = {0.13f, 0.13f, 0.15f, 1};
            open.AddComponent<Button>().onClick.Add([&inter] { inter.click(); });
            auto& openWord = GameObject::Create("Text", &open);
            openWord.SetSize({460, 120});
            auto& openText = openWord.AddComponent<Text>();
            openText.fontSize = 48;
            openText.font = "Fonts/Andika-Bold";
            openText.color = {1, 1, 1, 1};
            if (auto* gc = GlobalController::current.get())
              openText.text = gc->GetText("AdOpenLink");

            auto& close = GameObject::Create("InterstitialClose", &go);
            close.SetSize({120, 120});  // in the picture's top-right corner once it is fitted
            auto& closeImage = close.AddComponent<Image>();
            closeImage.picture = Assets::LoadPicture("Textures/UI/Close");
            close.AddComponent<Button>().onClick.Add([&inter] { inter.Destroy(); });
            close.SetActive(false);

            inter.image = &image;
            inter.closeBtn = &close;
            inter.adBadge = &badge;
            inter.openBtn = &open;
            inter.waitShowCloseBtn = 3;
            // No picture of our own yet: without the feed's, no house interstitial shows.
            inter.defaultUrlAndroid = inter.defaultUrlAndroidHMS = inter.defaultUrlIOS =
                MoreGamesPage();
          }};
}

GameObject& AdBadge(GameObject& parent) {
  std::string word = "Ad";
  if (auto* gc = GlobalController::current.get()) word = gc->GetText("AdBadge");
  const float font = BannerController::kAdBadgeFont;
  const Vec2 size = BannerController::AdBadgeSize(word);
  auto& badge = GameObject::Create("AdBadge", &parent);
  badge.SetSize(size);
  badge.localPosition = {(size.x - parent.size().x) / 2, (parent.size().y - size.y) / 2, 0};
  auto& yellow = badge.AddComponent<Image>();
  yellow.color = BannerController::kAdBadgeColor;
  yellow.raycastTarget = false;
  auto& text = GameObject::Create("Text", &badge);
  text.SetSize(size);
  auto& label = text.AddComponent<Text>();
  label.text = word;
  label.fontSize = static_cast<int>(font);
  label.font = "Fonts/Andika-Bold";
  label.color = BannerController::kAdBadgeInk;
  label.wrap = false;
  return badge;
}

void HouseBannerPlace(GameObject& place) {
  auto& banner = place.AddComponent<BannerController>();
  banner.dependOnWidth = false;  // the banner keeps the place's height, centred on it
  banner.defaultUrlAndoid = banner.defaultUrlAndoidHMS = banner.defaultUrlIOS = MoreGamesPage();
  banner._autoshow = true;
}
