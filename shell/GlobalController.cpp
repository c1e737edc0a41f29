/*
 * Keeps one object alive across scene loads and serves texts, ads and outward links through it.
 * Awake publishes the object, puts the adult check in front of links and then loads the text
 * table, so labels can be filled by key afterwards. LoadLanguage builds one map from the device
 * language's table and the English one, and both text getters read only that map. The ad methods
 * just pass the call on.
 */
#include "shell/GlobalController.h"

#include "ads/AdsController.h"
#include "platform/analytics.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/time.h"
#include "shell/AdultGate.h"
#include "shell/Culture.h"
#include "shell/JsonHelper.h"
#include "shell/Localisation.h"
#include "shell/MainMenuController.h"

using namespace engine;

Ref<GlobalController> GlobalController::current;

void GlobalController::Awake() {
  Culture::Ini();
  current = this;
  MainMenuController::globalPackName.clear();  // a new run: no pack has been chosen yet
  // The topmost parent is the one kept, because a child would be destroyed together with its
  // parent when the scene goes.
  GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  GameObject::DontDestroyOnLoad(*root);
  AdultGate::Install();  // from the first scene on, nothing leaves the game without the sum
  Application::SetTargetFrameRate(60);
  LoadLanguage();
}

void GlobalController::Start() {
  Analytics::LogEvent("EnterInGame");
}

void GlobalController::ShowInterstitial() {
  Velmora::Ads::AdsController::ShowInterst();
}
void GlobalController::ShowBanner() {
  Velmora::Ads::AdsController::ShowBanner();
}
void GlobalController::HideBanner() {
  Velmora::Ads::AdsController::HideBanner();
}

void GlobalController::RateGame() {
  Analytics::LogEvent("Click_Rate_after\u0421alculator");
  Device::OpenURL(_rateUsGameLink);
}

std::function<void(const std::string&)> GlobalController::RateUsGameLinkSetter() {
  if (!current) return nullptr;
  // The setter holds a handle and looks it up at each call, so a link that arrives after the
  // controller has gone is dropped.
  return [keeper = current](const std::string& link) {
    if (auto* global = keeper.get()) global->SetRateUsGameLink(link);
  };
}

void GlobalController::SetRateUsGameLink(const std::string& rateUsGameLink) {
  _rateUsGameLink = rateUsGameLink;
}

void GlobalController::OpenKickStarterGameURL() {
  // Nothing fills the banner's link yet; an empty one opens nothing.
  if (!dynamicBannerURL.empty()) Device::OpenURL(dynamicBannerURL);
  Analytics::LogEvent("KickBanner_Tap");
}

void GlobalController::ReloadScene() {
  SceneManager::LoadScene(SceneManager::activeSceneName());
}

void GlobalController::LoadLanguage() {
  const std::string lang = Device::systemLanguage();
  // A device language not listed below leaves this pointing at the English path, and the
  // comparison further down then avoids reading that table twice.
  const std::string* path = &englishLocalisationTextAssetPath;
  if (lang == "French") path = &frenchLocalisationTextAssetPath;
  if (lang == "German") path = &germanLocalisationTextAssetPath;
  if (lang == "Portuguese") path = &portugueseLocalisationTextAssetPath;
  if (lang == "Russian") path = &russianLocalisationTextAssetPath;
  if (lang == "Spanish") path = &spanishLocalisationTextAssetPath;
  // The English table stands in for a table that is missing or cannot be read, and for
  // every key another table lacks: a label shows English rather than nothing.
  auto read = [](const std::string& table, std::string& json) {
    std::map<std::string, LocalisationText> entries;
    auto text = Assets::LoadText(table);
    if (!text) {
      Debug::LogError("Text table not found: " + table);
      return entries;
    }
    for (auto& entry : JsonHelper::getJsonList<Localisation>(*text, table))
      entries[entry.Variable] = {entry.Value, entry.Font};
    // The JSON text is handed out only when the table gave entries, so a failed read leaves the
    // caller's string as it was.
    if (!entries.empty()) json = *text;
    return entries;
  };
  std::string englishJson;
  auto english = read(englishLocalisationTextAssetPath, englishJson);
  activeLocalisation.clear();
  if (*path != englishLocalisationTextAssetPath) {
    activeLocalisation = read(*path, localisationTextJSONString);
    if (activeLocalisation.empty())
      Debug::LogError("Text table " + *path + " has no texts: the English ones are shown");
  }
  // This test has to come before the merge below: once the English entries are in, the map no
  // longer tells whether the chosen table failed.
  if (activeLocalisation.empty()) localisationTextJSONString = englishJson;
  // emplace leaves a key that is already there alone: a French "Leave" keeps its own text and font
  // size, while a key missing from French gets both from English.
  for (auto& [key, text] : english) activeLocalisation.emplace(key, text);
}

std::string GlobalController::GetText(const std::string& textKey) const {
  auto it = activeLocalisation.find(textKey);
  if (it == activeLocalisation.end()) {
    Debug::LogError("Text key not found: " + textKey);
    return {};
  }
  return it->second.text;
}

void GlobalController::SetText(Text* label, const std::string& textKey, bool setSize) {
  if (!label) return;
  auto it = activeLocalisation.find(textKey);
  // An unknown key leaves the label's present text and size in place, whereas GetText returns an
  // empty string.
  if (it == activeLocalisation.end()) {
    Debug::LogError("Text key not found: " + textKey);
    return;
  }
  label->text = it->second.text;
  if (setSize) label->fontSize = it->second.font;
}
