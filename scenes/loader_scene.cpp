#include "ads/AdsController.h"
#include "ads/OrderActionController.h"
#include "ads/ProjectPlugisnsParametersController.h"
#include "device/Logger.h"
#include "device/TestWindow.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/jobs.h"
#include "platform/scene.h"
#include "platform/templates.h"
#include "platform/ui.h"
#include "promo/MoreGamesController.h"
#include "scenes/house_ads_templates.h"
#include "scenes/scenes.h"
#include "shell/CheckValidShader.h"
#include "shell/Culture.h"
#include "shell/ExtensionTarlo.h"
#include "shell/GlobalController.h"
#include "shell/Loader.h"
#include "shell/MusicSoundController.h"
#include "shell/PlayTimeKeeper.h"

using namespace engine;
using Velmora::OrderAction::OrderActionController;

void BuildLoaderScene() {
  auto& canvas = GameObject::Create("Canvas");
  canvas.SetSize({1920, 1080});

  auto& background = GameObject::Create("Background", &canvas);
  background.SetSize({1920, 1080});
  background.AddComponent<Image>().color = kLoaderBackground;
  background.AddComponent<CheckValidShader>();
  background.AddComponent<CoverScreen>();

  // Lives for the whole run: the text table, the asset roots, the music and the effects.
  auto& global = GameObject::Create("GlobalController");
  auto& music = global.AddComponent<AudioSource>();
  music.loop = true;
  auto& effects = global.AddComponent<AudioSource>();
  auto& controller = global.AddComponent<GlobalController>();
  controller.russianLocalisationTextAssetPath = "Localisation/Russian";
  controller.englishLocalisationTextAssetPath = "Localisation/English";
  controller.spanishLocalisationTextAssetPath = "Localisation/Spanish";
  controller.frenchLocalisationTextAssetPath = "Localisation/French";
  controller.germanLocalisationTextAssetPath = "Localisation/German";
  controller.portugueseLocalisationTextAssetPath = "Localisation/Portuguese";
  auto& sound = global.AddComponent<MusicSoundController>();
  sound.backgroundMusicPath = "Music/";
  sound.soundPath = "Sounds/";
  sound.currentMusicController = &music;
  sound.currentSoundController = &effects;
  global.AddComponent<PlayTimeKeeper>();

  // Made after the global controller, before the mediation starts: the ids it replaces are
  // the ones the networks start with.
  auto& parameters = GameObject::Create("ProjectPlugisnsParameters");
  auto& replacer = parameters.AddComponent<ProjectPlugisnsParametersController>();
  replacer.projectPlugisnsParametersJSONFilePath = "Configs/ProjectParameters";
  replacer.rateUsGameLinkKeeper = GlobalController::RateUsGameLinkSetter;
  // The start-up steps of the ad SDKs, one after another (none registers one in this build).
  GameObject::Create("OrderAction").AddComponent<OrderActionController>();

  auto& loader = GameObject::Create("Loader");
  // While the loader waits, the menu's pictures decode on other cores.
  loader.AddComponent<Loader>().prefetch = {"Textures/UI", "Textures/MenuButtons"};

  Templates::Register(HouseInterstitialTemplate());

  // Run once, right after this first scene's objects exist.
  RuntimeHooks::AfterSceneLoad(Velmora::Ads::AdsController::Init);
  RuntimeHooks::AfterSceneLoad(MoreGames::MoreGamesController::Init);
  RuntimeHooks::AfterSceneLoad(Culture::Ini);
  RuntimeHooks::AfterSceneLoad(ExtensionTarlo::OnRuntimeMethodLoad);
  RuntimeHooks::AfterSceneLoad(TestWindow::Ini);
  RuntimeHooks::AfterSceneLoad(Velmora::DebugTools::Logger::Ini);
}
