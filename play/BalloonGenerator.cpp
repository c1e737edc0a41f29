/*
 * Runs the balloon celebration: Start picks one picture folder at random, StartBalloonsGeneration
 * plays the win sound and starts the coroutine that releases balloons, and once its time is spent
 * the coroutine ends the game. Start has to run first, since the coroutine loads its pictures from
 * the folder chosen there.
 */
#include "play/BalloonGenerator.h"

#include <string>

#include "platform/random.h"
#include "platform/ui.h"
#include "play/GameController.h"
#include "shell/GlobalController.h"
#include "shell/MusicSoundController.h"

using namespace engine;

Ref<BalloonGenerator> BalloonGenerator::current;

namespace {
// "root/TypeN", with a root that may already end in a separator.
std::string BalloonFolder(std::string root, int type) {
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root + "/Type" + std::to_string(type);
}
}  // namespace

void BalloonGenerator::Start() {
  current = this;
  int type = Random::Range(1, balloonsTipesNumber + 1);
  std::string root = GlobalController::current ? GlobalController::current->balloonsImagesPath
                                               : std::string("Textures/Balloons/Tipe1/");
  balloonsFolder = BalloonFolder(root, type);
}

void BalloonGenerator::StartBalloonsGeneration() {
  StartCoroutine(GenerateBalloons());
  if (auto* sound = MusicSoundController::current.get()) sound->PlayWinSound();
}

Routine BalloonGenerator::GenerateBalloons() {
  co_await WaitForSeconds(startBalloonGenerationDelay);
  if (balloonsImages.empty()) balloonsImages = Assets::LoadAllPictures(balloonsFolder);
  // Each balloon costs one delay of the lifetime: a lifetime of 5 with a delay of 2 releases
  // balloons at 5, 3 and 1, three in all. The delay must be above zero, or the loop never ends.
  while (balloonsGeneratorLifeTime > 0) {
    GameObject& balloon = GameObject::Instantiate(balloonPrefab, &gameObject());
    Vec3 templateScale = balloon.localScale;
    balloon.name = balloonPrefab.name;
    balloon.localScale = templateScale;

    if (!balloonsImages.empty()) {
      const PictureRef& picture =
          balloonsImages[Random::Range(0, static_cast<int>(balloonsImages.size()))];
      if (auto* image = balloon.GetComponent<Image>()) image->picture = picture;
      balloon.SetSize({static_cast<float>(picture->layoutWidth()),
                       static_cast<float>(picture->layoutHeight())});
    }

    Vec2 size = gameObject().size();
    // The pivot decides where the left edge lies: a width of 800 with a pivot of 0.5 spans -400 to
    // 400.
    float left = -size.x * gameObject().pivot.x;
    float right = left + size.x;
    balloon.localPosition = {Random::Range(left, right), gameObject().position().y, 0};

    balloonsGeneratorLifeTime -= delayBetweenBalloonGeneration;
    co_await WaitForSeconds(delayBetweenBalloonGeneration);
  }
  if (auto* game = GameController::current.get()) game->EndGame();
}
