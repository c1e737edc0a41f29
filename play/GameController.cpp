#include "play/GameController.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/analytics.h"
#include "platform/assets.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/random.h"
#include "play/BalloonGenerator.h"
#include "play/DropRule.h"
#include "play/HelpHandController.h"
#include "play/ItemController.h"
#include "play/SeenPictures.h"
#include "play/StencilController.h"
#include "shell/GlobalController.h"
#include "shell/MainMenuController.h"
#include "shell/MusicSoundController.h"
#include "shell/PackFolders.h"
#include "shell/PlayTimeKeeper.h"
#include "shell/PlayedBoards.h"

using namespace engine;

Ref<GameController> GameController::current;

namespace {
struct PackEntry {
  int PackNumber = 0;
  std::string PackName;
};
JSON_RECORD(PackEntry, PackNumber, PackName)
struct PackListFile {
  std::vector<PackEntry> list;
};
JSON_RECORD(PackListFile, list)

std::string ItemsRoot() {
  return GlobalController::current ? GlobalController::current->itemsImagesPath
                                   : std::string(PackFolders::kItemsRoot);
}
std::string BackgroundsRoot() {
  return GlobalController::current ? GlobalController::current->backgroundsImagesPath
                                   : std::string(PackFolders::kBackgroundsRoot);
}
}  // namespace

std::string GameController::PackName() {
  if (!MainMenuController::globalPackName.empty()) return MainMenuController::globalPackName;
  // A board opened without the menu (a test, a direct start) shows the first pack.
  std::string first = FirstPackName();
  if (first.empty()) Debug::LogError("Board: no pack chosen and no pack list");
  return first;
}

std::string GameController::FirstPackName() {
  std::string first;
  int lowest = INT_MAX;
  if (auto text = Assets::LoadText("Configs/PacksList"))
    if (auto packs = Json::FromJson<PackListFile>(*text, "Configs/PacksList"))
      for (auto& p : packs->list)
        if (p.PackNumber < lowest && !p.PackName.empty()) {
          lowest = p.PackNumber;
          first = p.PackName;
        }
  return first;
}

void GameController::Start() {
  if (!current) current = this;
  MainMenuController::boardFinished = false;  // a new board: nothing finished on it yet

  if (auto* global = GlobalController::current.get())
    if (nextButtonText) global->SetText(nextButtonText, "NextButtonText", true);

  std::string pack = PackName();
  // Only the drawn background is decoded: the draw is over the whole folder all the same.
  auto backgrounds = Assets::ListPictures(PackFolders::Backgrounds(pack, BackgroundsRoot()));
  if (backgrounds.empty()) {
    // A pack dropped in as a folder of pictures borrows the first pack's backgrounds.
    Debug::Log("Board: pack " + pack + " has no background of its own");
    backgrounds =
        Assets::ListPictures(PackFolders::Backgrounds(FirstPackName(), BackgroundsRoot()));
  }
  std::string chosen;
  if (backgrounds.empty())
    Debug::LogError("Board: pack " + pack + " has no background");
  else
    chosen = backgrounds[Random::Range(0, static_cast<int>(backgrounds.size()))];
  auto laid = LayoutItems(pack);

  // The drawn pictures and the background decode together on several cores: the board
  // waits for about one picture's decode, not six in a row.
  std::vector<std::string> paths{chosen};
  for (auto& slot : laid) paths.push_back(slot.picture);
  auto pictures = Assets::LoadPictures(paths);
  if (backgroundImage && pictures[0]) backgroundImage->picture = pictures[0];
  pictures.erase(pictures.begin());
  ShowPictures(laid, pictures);
  std::vector<std::string> shown;
  for (auto& slot : laid)
    if (slot.item->gameObject().activeSelf()) shown.push_back(SeenPictures::NameOf(slot.picture));
  if (!shown.empty()) SeenPictures::Record(pack, shown);

  if (_itemsInLevel == 0) {
    // Nothing to match: a board that could never end. The child gets the menu back.
    Debug::LogError("Board: pack " + pack + " has no picture that can be shown");
    blockBtns = true;
    SceneManager::LoadScene(1);
    return;
  }

  // The backgrounds first: the next board shows one of them. Of the pictures, as many as the
  // next few boards show: the whole of a shipped pack, but not thousands of a huge one, where
  // any few are as likely to be drawn next as any others.
  constexpr size_t kBoardsAhead = 3;
  const size_t ahead = std::min(_pictures.size(), kBoardsAhead * itemsObjects.size());
  std::vector<std::string> rest = backgrounds;
  rest.insert(rest.end(), _pictures.begin(), _pictures.begin() + static_cast<long>(ahead));
  StartCoroutine(DecodeTheRest(std::move(rest)));

  if (auto* global = GlobalController::current.get()) global->ShowInterstitial();
  Analytics::LogEvent("LoadScene:Game");
}

std::string GameController::DrawPicture(std::optional<std::pair<int, int>>& size) {
  while (!_freePictures.empty()) {
    // Of the pictures the child has seen least recently (all of them, before any board of the
    // pack or with a record that cannot be read), one by chance.
    int oldest = INT_MIN;
    for (int i : _freePictures) oldest = std::max(oldest, _ages[i]);
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(_freePictures.size()); ++i)
      if (_ages[_freePictures[i]] == oldest) candidates.push_back(i);
    int at = candidates[Random::Range(0, static_cast<int>(candidates.size()))];
    std::string path = _pictures[_freePictures[at]];
    _freePictures.erase(_freePictures.begin() + at);
    // The draws need only the pictures' sizes, read from their files; the pixels are decoded
    // afterwards, all at once.
    size = Assets::PictureSize(path);
    if (size) return path;
    Debug::LogError("Board: cannot read " + path);
  }
  size.reset();
  return {};
}

std::vector<GameController::Laid> GameController::LayoutItems(const std::string& pack) {
  std::vector<Laid> laid;
  std::vector<int> freeStencils;
  for (int i = 0; i < static_cast<int>(stencilObjects.size()); ++i) freeStencils.push_back(i);
  _pictures = Assets::ListPictures(PackFolders::Items(pack, ItemsRoot()) + "/");
  _freePictures.clear();
  for (int i = 0; i < static_cast<int>(_pictures.size()); ++i) _freePictures.push_back(i);
  const auto seen = SeenPictures::Ages(pack);
  _ages.clear();
  for (auto& path : _pictures) {
    auto it = seen.find(SeenPictures::NameOf(path));
    _ages.push_back(it == seen.end() ? INT_MAX : it->second);  // never shown: the oldest of all
  }

  const int n = static_cast<int>(itemsObjects.size());
  _itemsInLevel = 0;
  for (int k = 0; k < n; ++k) {
    GameObject* slot = itemsObjects[k].get();
    auto* item = slot ? slot->GetComponent<ItemController>() : nullptr;
    if (!item) continue;
    GameObject* area =
        k < static_cast<int>(stencilAreasObjects.size()) ? stencilAreasObjects[k].get() : nullptr;
    std::optional<std::pair<int, int>> size;
    std::string path = area && !freeStencils.empty() ? DrawPicture(size) : std::string();
    if (path.empty()) {
      // Without a picture or a stencil the slot has nothing to match: it leaves the level.
      slot->SetActive(false);
      continue;
    }
    int stencilAt = Random::Range(0, static_cast<int>(freeStencils.size()));
    GameObject* stencil = stencilObjects[freeStencils[stencilAt]].get();
    freeStencils.erase(freeStencils.begin() + stencilAt);
    if (!stencil) {
      Debug::LogError("Board: item " + std::to_string(k) + " has no stencil");
      slot->SetActive(false);
      continue;
    }
    stencil->SetSize({static_cast<float>(size->first), static_cast<float>(size->second)});
    PlaceStencil(*stencil, *area);
    item->stencilTransform = stencil;
    laid.push_back({item, stencil, area, path});
    ++_itemsInLevel;
  }
  // A stencil no item was drawn for would be a shadow that nothing matches.
  for (int i : freeStencils)
    if (GameObject* stencil = stencilObjects[i].get()) stencil->SetActive(false);
  if (_itemsInLevel < n)
    Debug::LogError("Board: only " + std::to_string(_itemsInLevel) + " of " + std::to_string(n) +
                    " items can be laid out for pack " + pack);
  return laid;
}

void GameController::ShowPictures(std::vector<Laid>& laid,
                                  const std::vector<PictureRef>& pictures) {
  for (size_t k = 0; k < laid.size(); ++k) {
    PictureRef picture = pictures[k];
    // Its header read but its pixels did not: another picture takes the slot.
    while (!picture) {
      Debug::LogError("Board: cannot show " + laid[k].picture);
      std::optional<std::pair<int, int>> size;
      laid[k].picture = DrawPicture(size);
      if (laid[k].picture.empty()) break;
      if ((picture = Assets::LoadPicture(laid[k].picture))) {
        laid[k].stencil->SetSize({static_cast<float>(picture->layoutWidth()),
                                  static_cast<float>(picture->layoutHeight())});
        PlaceStencil(*laid[k].stencil, *laid[k].area);
      }
    }
    if (!picture) {  // the pack has run out of pictures: the slot leaves the level
      laid[k].item->gameObject().SetActive(false);
      laid[k].stencil->SetActive(false);
      --_itemsInLevel;
      continue;
    }
    laid[k].item->SetItemImage(picture);
    if (auto* image = laid[k].stencil->GetComponent<Image>()) image->picture = picture;
  }
}

void GameController::PlaceStencil(GameObject& stencil, GameObject& area) {
  // The stencil belongs to the area it is laid out in, so its position is the area's.
  if (stencil.parent() != &area) stencil.SetParent(&area);
  Vec2 a = area.size(), s = stencil.size();
  float mx = offset + (a.x - s.x) * 0.5f;
  float my = offset + (a.y - s.y) * 0.5f;
  float x = Random::Range(-mx, mx);
  float y = Random::Range(-my, my);
  stencil.localPosition = {x, y, stencil.localPosition.z};
}

void GameController::CheckWrongStencilEnter(const Rect& picture) {
  for (const Ref<GameObject>& ref : stencilObjects) {
    // Placed stencils are gone (or going at the end of this frame).
    GameObject* stencil = ref.get();
    // Hidden stencils have no item: nothing to tell the child about them.
    if (!stencil || stencil->destroyed() || !stencil->activeInHierarchy()) continue;
    if (DropRule::Means(picture, stencil->worldRect())) {
      if (auto* sc = stencil->GetComponent<StencilController>()) sc->OnWrongStencilEnterAnimation();
      if (auto* sound = MusicSoundController::current.get()) sound->PlayWrongSound();
      return;
    }
  }
}

void GameController::CheckGameEnd() {
  ++_insertedItemsCount;
  if (_insertedItemsCount == _itemsInLevel) {
    _isGameEnded = true;
    MainMenuController::boardFinished = true;
    PlayedBoards::Record(PackName());
    if (auto* hand = HelpHandController::current.get()) hand->DeactivateDragAndDropHelpHend();
    if (auto* balloons = BalloonGenerator::current.get()) balloons->StartBalloonsGeneration();
  }
}

void GameController::EndGame() {
  if (nextButton) nextButton->SetActive(true);
  waitNewLvl = StartCoroutine(WaitAndLoadNewLevel());
}

Routine GameController::DecodeTheRest(std::vector<std::string> pictures) {
  // Once the board is on screen, the rest of the pack and its other background decode in the
  // background while the child plays, so the pack's next boards find every picture ready.
  co_await WaitForEndOfFrame();
  // The balloons rise first, at the end of this board.
  if (auto* balloons = BalloonGenerator::current.get()) {
    auto colours = Assets::List(balloons->balloonsFolder);
    pictures.insert(pictures.begin(), colours.begin(), colours.end());
  }
  Assets::PrefetchPathsInBackground(std::move(pictures));
}

Routine GameController::WaitAndLoadNewLevel() {
  co_await WaitForSeconds(restartDelay);
  SceneManager::LoadScene(NextLevelScene());
}

int GameController::NextLevelScene() {
  // The day's play time is up: after this board comes the menu's goodbye, not another board.
  return PlayTimeKeeper::TimeIsUp() ? 1 : 2;
}

void GameController::Restart() {
  Navigate(NextLevelScene());
}

void GameController::GoHome() {
  Navigate(1);
}

void GameController::Navigate(int scene) {
  if (blockBtns) return;
  if (waitNewLvl) StopCoroutine(waitNewLvl);
  SceneManager::LoadScene(scene);
  if (auto* sound = MusicSoundController::current.get()) sound->PlayPickSound();
  blockBtns = true;
}

ItemController* GameController::FindNotUsedItem() const {
  for (const Ref<GameObject>& ref : itemsObjects) {
    GameObject* slot = ref.get();
    if (!slot || !slot->activeInHierarchy()) continue;
    if (auto* item = slot->GetComponent<ItemController>(); item && item->_isDraging) return item;
  }
  for (const Ref<GameObject>& ref : itemsObjects) {
    GameObject* slot = ref.get();
    if (!slot || !slot->activeInHierarchy()) continue;
    if (auto* item = slot->GetComponent<ItemController>(); item && !item->_funMode) return item;
  }
  return nullptr;
}
