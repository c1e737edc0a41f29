/*
 * Sets up the game for one run: RegisterGame names the scenes, applies some flags at once and
 * leaves the rest to hooks around the scene load. The runner calls it before starting the engine,
 * so the scenes and hooks are in place by then. Objects the hooks create for the bot, the pack
 * opener and the monkey are marked to survive scene changes.
 */
#include "app/game.h"

#include "ads/consent/ConsentAtFirstStart.h"
#include "app/AdNetworks.h"
#include "app/Monkey.h"
#include "platform/assets.h"
#include "platform/jobs.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/web.h"
#include "play/Autoplay.h"
#include "promo/MoreGamesController.h"
#include "scenes/console_templates.h"
#include "scenes/scenes.h"
#include "shell/AccessSettings.h"
#include "shell/ChildAge.h"
#include "shell/MainMenuController.h"
#include "shell/PackFolders.h"
#include "shell/PlayTimeKeeper.h"

using namespace engine;

namespace {
// --pack: as soon as the menu is up, its board opens, as if the child had pressed the pack.
class OpenPackOnStart : public Component {
 public:
  std::string pack;
  void Update() override {
    // Scene 1 is the menu; until it is active, each frame ends here.
    if (SceneManager::activeSceneIndex() != 1) return;
    if (Assets::List(PackFolders::Items(pack)).empty()) {
      Debug::LogError("There is no picture pack called '" + pack + "'");
    } else {
      // Set before the board is asked for, so the name is in place whenever that scene gets built.
      MainMenuController::globalPackName = pack;
      SceneManager::LoadScene(2);
    }
    // Done after one try, found or not. The object outlives scene changes, so otherwise it would
    // open the pack again on each return to the menu.
    GameObject::Destroy(&gameObject());
  }
};
}  // namespace

void RegisterGame(const Flags& flags) {
  SceneManager::Register(0, "Loader", BuildLoaderScene);
  SceneManager::Register(1, "Menu", BuildMenuScene);
  SceneManager::Register(2, "Game", BuildBoardScene);
  // This and the offline setting are written on every call, so default flags also undo what an
  // earlier registration set.
  MoreGames::MoreGamesController::serverUrl = flags.promoUrl;
  Network::SetOffline(flags.offline);
  RuntimeHooks::BeforeSceneLoad(OfferAdNetworks);
  RuntimeHooks::AfterSceneLoad(ConsentAtFirstStart::Ini);
  // Stored as the grown-ups' corner would store them, before the first board is laid out.
  if (flags.age >= 0) RuntimeHooks::BeforeSceneLoad([age = flags.age] { ChildAge::Set(age); });
  if (flags.playLimit >= 0)
    RuntimeHooks::BeforeSceneLoad(
        [minutes = flags.playLimit] { PlayTimeKeeper::SetLimitMinutes(minutes); });
  if (flags.oneSwitch) AccessSettings::ForceOneSwitch();
  if (flags.calmMotion) AccessSettings::ForceCalmMotion();
  if (flags.autoplay)
    RuntimeHooks::AfterSceneLoad([] {
      auto& bot = GameObject::Create("Autoplay");
      GameObject::DontDestroyOnLoad(bot);
      bot.AddComponent<Autoplay>();
    });
  if (!flags.pack.empty())
    RuntimeHooks::AfterSceneLoad([pack = flags.pack] {
      auto& opener = GameObject::Create("OpenPack");
      GameObject::DontDestroyOnLoad(opener);
      opener.AddComponent<OpenPackOnStart>().pack = pack;
    });
  if (flags.console)
    RuntimeHooks::AfterSceneLoad([] { GameObject::Instantiate(console::Console()); });
  if (flags.monkey)
    RuntimeHooks::AfterSceneLoad([events = flags.monkeyEvents] {
      auto& monkey = GameObject::Create("Monkey");
      GameObject::DontDestroyOnLoad(monkey);
      monkey.AddComponent<Monkey>().events = events;
    });
}
