// Outside input at its extremes: a pack of thousands of pictures, stored values and tables
// with a bad byte, logs and links of any size. The game stays within its memory, ends when
// asked, and reads what it can.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/assets.h"
#include "platform/headless/harness.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "tests/game_steps.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The game's assets as links in a temporary folder, with some files replaced.
class PackFolder {
 public:
  PackFolder() {
    std::string t = (fs::temp_directory_path() / "sm-robust-XXXXXX").string();
    root_ = mkdtemp(t.data());
    const fs::path src = SM_SOURCE_ASSETS;
    for (auto& e : fs::recursive_directory_iterator(src)) {
      fs::path to = root_ / fs::relative(e.path(), src);
      if (e.is_directory())
        fs::create_directory(to);
      else
        fs::create_symlink(e.path(), to);
    }
  }
  ~PackFolder() { fs::remove_all(root_); }
  void Write(const std::string& file, const std::string& bytes) {
    fs::remove(root_ / file);
    std::ofstream(root_ / file, std::ios::binary) << bytes;
  }
  void Remove(const std::string& file) { fs::remove_all(root_ / file); }
  // The Animals pack made of `count` pictures of side × side pixels, each its own file.
  void HugePack(int count, int side) {
    Picture p;
    p.width = p.height = side;
    p.rgba.assign(static_cast<size_t>(side) * side * 4, 0);
    for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = p.rgba[i + 3] = 200;
    auto png = Assets::EncodePng(p);
    const fs::path folder = root_ / "Textures/Items/ItemsAnimals";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "p0.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    for (int k = 1; k < count; ++k)
      fs::create_hard_link(folder / "p0.png", folder / ("p" + std::to_string(k) + ".png"));
  }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

bool OpenFirstPack(Harness& game) {
  if (!RunToMenu(game)) return false;
  game.tap(game.find("PackButton0"));
  return game.runUntil([] { return SceneManager::activeSceneIndex() == 2; });
}

}  // namespace

TEST(HugePack, DecodesAheadOnlyACacheBudgetAndStopsWhenTheGameEnds) {
  {
    // 600 pictures of 256 KB each: 150 MB decoded, more than twice the cache's 64 MB.
    PackFolder assets;
    assets.HugePack(600, 256);
    Harness game({.assetsRoot = assets.root()});
    ASSERT_TRUE(OpenFirstPack(game));
    const size_t before = Assets::decodedCount();
    game.runFrames(3);  // the rest of the pack starts decoding once the board is on screen
    Assets::WaitForPrefetch();
    EXPECT_LE(Assets::decodedCount() - before, 300u);
    EXPECT_GT(Assets::decodedCount() - before, 100u);  // it did decode ahead
  }
  {
    // 8,000 small pictures: all of them fit the budget, but the game ends before they are
    // decoded, and does not wait for them.
    PackFolder assets;
    assets.HugePack(8000, 64);
    size_t before = 0;
    {
      Harness game({.assetsRoot = assets.root()});
      ASSERT_TRUE(OpenFirstPack(game));
      before = Assets::decodedCount();
      game.runFrames(3);
    }
    EXPECT_LT(Assets::decodedCount() - before, 4000u);
  }
}
