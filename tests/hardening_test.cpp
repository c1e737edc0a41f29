// Bad input from outside the game: damaged or missing assets, a damaged data dir, odd flags and
// links. The game plays on with what it could read, says clearly what it could not, and never
// loses a setting or the child's board.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/flags.h"
#include "app/game.h"
#include "platform/assets.h"
#include "platform/headless/harness.h"
#include "platform/scene.h"
#include "platform/sdl/frontend.h"
#include "platform/ui.h"
#include "tests/game_steps.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The game's assets as links, with some files left out or replaced.
class DamagedAssets {
 public:
  DamagedAssets() {
    std::string t = (fs::temp_directory_path() / "sm-damaged-XXXXXX").string();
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
  ~DamagedAssets() { fs::remove_all(root_); }
  void Remove(const std::string& file) { fs::remove(root_ / file); }
  void Write(const std::string& file, const std::string& bytes) {
    fs::remove(root_ / file);
    std::ofstream(root_ / file, std::ios::binary) << bytes;
  }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

/// The game drawn by the desktop front end's software renderer, headless.
struct Drawn {
  explicit Drawn(const std::string& assets)
      : game([&] {
          HarnessOptions o;
          o.assetsRoot = assets;
          o.draw = true;
          return o;
        }()) {
    FrontendOptions fo;
    fo.headless = true;
    fo.width = 1920;
    fo.height = 1080;
    fe = MakeSdlFrontend(fo);
    game.engine().SetFrontend(fe.get());
  }
  // Red, green and blue at the middle of an object's rectangle.
  std::array<int, 3> Middle(const char* name) {
    Rect r = game.engine().ScreenRectOf(*game.find(name));
    auto p = fe->renderer().ReadPixels();
    EXPECT_TRUE(p.has_value());
    if (!p) return {};
    const std::uint8_t* s =
        p->rgba.data() +
        (static_cast<size_t>(r.y + r.h / 2) * p->width + static_cast<size_t>(r.x + r.w / 2)) * 4;
    return {s[0], s[1], s[2]};
  }
  Harness game;
  std::unique_ptr<Frontend> fe;
};

bool Logged(const Harness& game, const std::string& part) {
  auto lines = game.logLines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace

TEST(DamagedAssets, AMissingPictureLeavesAGapNotAWhiteBox) {
  DamagedAssets assets;
  assets.Remove("Textures/MenuButtons/Farm.png");
  assets.Remove("Textures/UI/Home.png");
  Drawn d(assets.root());
  ASSERT_TRUE(RunToMenu(d.game));
  const std::array<int, 3> white{255, 255, 255};
  EXPECT_NE(d.Middle("PackButton1"), white);  // the sky behind the Farm card shows through

  d.game.tap(d.game.find("PackButton0"));
  ASSERT_TRUE(d.game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
  d.game.runFor(1);
  EXPECT_NE(d.Middle("HomeButton"), white);
  EXPECT_TRUE(Logged(d.game, "no picture at 'Textures/UI/Home'"));
}
