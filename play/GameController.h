// Runs one level of the board: lays out a draw of the pack's pictures (those the child has seen
// least recently, by chance among them), counts the placements, starts the celebration and
// moves on to the next level or back to the menu.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "play/BoardLayout.h"

class ItemController;

class GameController : public engine::Component {
 public:
  static engine::Ref<GameController> current;

  std::vector<engine::Ref<engine::GameObject>> itemsObjects;
  std::vector<engine::Ref<engine::GameObject>> stencilObjects;
  std::vector<engine::Ref<engine::GameObject>> stencilAreasObjects;
  engine::Image* backgroundImage = nullptr;
  engine::GameObject* nextButton = nullptr;
  engine::Text* nextButtonText = nullptr;
  float restartDelay = 6;
  float offset = 10;
  float itemsWidth = kItemBox.x;
  float itemsHeight = kItemBox.y;
  int _insertedItemsCount = 0;
  bool _isGameEnded = false;
  bool blockBtns = false;
  engine::RoutineHandle waitNewLvl;

  void Start() override;

  void CheckGameEnd();
  /// A picture let go over `picture` (world units) away from its own silhouette: the first
  /// other silhouette the drop means shakes, with the wrong sound.
  void CheckWrongStencilEnter(const engine::Rect& picture);
  void EndGame();
  void Restart();
  void GoHome();
  ItemController* FindNotUsedItem() const;
  bool IsGameEnded() const { return _isGameEnded; }

  /// The pack the board shows: the menu's choice, else the first pack of the pack list.
  static std::string PackName();
  /// The pack of the lowest number in the pack list, or "" without a pack list.
  static std::string FirstPackName();

 private:
  struct Laid {  // a slot given a picture and a stencil
    ItemController* item;
    engine::GameObject* stencil;
    engine::GameObject* area;
    std::string picture;
  };
  /// Draws the pictures and places their stencils; the pictures are not decoded yet.
  std::vector<Laid> LayoutItems(const std::string& pack);
  /// Draws a picture from those not drawn yet whose size can be read, the least recently seen
  /// first, or "" when none is left; pictures that cannot be read leave the draw.
  std::string DrawPicture(std::optional<std::pair<int, int>>& size);
  /// Shows the decoded pictures; a slot whose picture does not decode draws another.
  void ShowPictures(std::vector<Laid>& laid, const std::vector<engine::PictureRef>& pictures);
  void PlaceStencil(engine::GameObject& stencil, engine::GameObject& area);
  engine::Routine WaitAndLoadNewLevel();
  /// The board again for a new level, or the menu once the day's play time is up.
  static int NextLevelScene();
  engine::Routine DecodeTheRest(std::vector<std::string> pictures);
  void Navigate(int scene);

  // Slots that got a picture this level; the level ends when all of them are placed.
  int _itemsInLevel = 0;
  std::vector<std::string> _pictures;  // the pack's pictures
  std::vector<int> _freePictures;      // indexes into _pictures not drawn yet
  std::vector<int> _ages;              // boards since each of _pictures was last shown
};
