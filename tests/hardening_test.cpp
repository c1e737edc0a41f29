// Bad input from outside the game: damaged or missing assets, a damaged data dir, odd flags and
// links. The game plays on with what it could read, says clearly what it could not, and never
// loses a setting or the child's board.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/flags.h"
#include "app/game.h"
#include "app/runner.h"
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

namespace {
std::uint32_t Crc(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}
std::string Be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<std::uint32_t>(data.size())) + type + data + Be32(Crc(type + data));
}
// A well-formed PNG header claiming w × h pixels, with a few bytes of image data after it.
std::string ClaimedPng(std::uint32_t w, std::uint32_t h) {
  std::string ihdr = Be32(w) + Be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) +
         Chunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + Chunk("IEND", "");
}
// A real background with its frame header patched to claim w × h pixels.
std::string ClaimedJpeg(int w, int h) {
  std::ifstream in(
      std::string(SM_SOURCE_ASSETS) + "/Textures/Backgrounds/BackgroundAnimals/Background1.jpg",
      std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), {});
  size_t sof = b.find("\xFF\xC0");
  if (sof == std::string::npos) return b;
  b[sof + 5] = static_cast<char>(h >> 8), b[sof + 6] = static_cast<char>(h);
  b[sof + 7] = static_cast<char>(w >> 8), b[sof + 8] = static_cast<char>(w);
  return b;
}
std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}
}  // namespace

TEST(DamagedAssets, APictureClaimingAHugeSizeIsRefusedBeforeItsPixelsAreAllocated) {
  // Each of these would cost gigabytes if its header were believed.
  for (auto [what, bytes] : {std::pair{"png 40000²", ClaimedPng(40000, 40000)},
                             std::pair{"png 65500 x 1", ClaimedPng(65500, 1)},
                             std::pair{"jpeg 30000²", ClaimedJpeg(30000, 30000)},
                             std::pair{"jpeg 65500²", ClaimedJpeg(65500, 65500)}})
    EXPECT_FALSE(Assets::DecodePicture(Bytes(bytes))) << what;
  EXPECT_TRUE(Assets::DecodePicture(Bytes(ClaimedJpeg(1920, 1080))));  // the real size decodes

  // In the game: the home button and the pack's backgrounds are such files.
  DamagedAssets assets;
  assets.Write("Textures/UI/Home.png", ClaimedPng(40000, 40000));
  assets.Write("Textures/Backgrounds/BackgroundAnimals/Background1.jpg", ClaimedJpeg(30000, 30000));
  assets.Write("Textures/Backgrounds/BackgroundAnimals/Background2.jpg", ClaimedJpeg(30000, 30000));
  Harness game({.assetsRoot = assets.root()});
  ASSERT_TRUE(RunToMenu(game));
  game.tap(game.find("PackButton0"));
  ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
  game.runFor(1);
  EXPECT_TRUE(Logged(game, "cannot decode 'Textures/UI/Home'"));
  EXPECT_TRUE(Logged(game, "Background1.jpg): 30000 x 30000 pixels is more than a picture may be"));
  EXPECT_TRUE(game.find("Stencil0"));  // the board is there to play
}

TEST(BadOutput, AScreenshotThatCannotBeWrittenEndsWithAnErrorAndAMessage) {
  std::string tmpl = (fs::temp_directory_path() / "sm-shot-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl;
  // /dev/full takes the small file into its buffer and fails only when it is flushed.
  for (std::string target : {std::string("/dev/full"), dir + "/no-such-folder/s.png"}) {
    std::string error;
    bool help = false;
    auto flags = ParseFlags({"--headless", "--fast", "--demo", "--size", "64x64", "--quit-after",
                             "0.1", "--screenshot", target, "--data-dir", dir},
                            error, help);
    ASSERT_TRUE(flags) << error;
    testing::internal::CaptureStderr();
    int rc = RunGame(*flags);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 1) << target;
    EXPECT_NE(said.find("Could not write the screenshot " + target), std::string::npos) << said;
  }
  fs::remove_all(dir);
}

TEST(BadOutput, AFrameEncodesWithNoFileToSpare) {
  // Every file descriptor taken: a temporary file cannot be made, and none is needed.
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  rlimit low = was;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd; (fd = dup(2)) >= 0;) taken.push_back(fd);
  Picture p;
  p.width = 3, p.height = 2;
  p.rgba = {1,  2,  3,  255, 4,  5,  6,  128, 7,  8,  9,  0,
            10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 1};
  auto png = Assets::EncodePng(p);
  for (int fd : taken) close(fd);
  setrlimit(RLIMIT_NOFILE, &was);
  auto back = Assets::DecodePicture(png);  // the same pixels come back
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba, p.rgba);
}

TEST(BadOutput, TheSceneDumpWritesANameThatIsNotUtf8WithReplacementCharacters) {
  Harness game;
  game.start([] {
    SceneManager::Register(0, "Test", [] {
      GameObject::Create("Bad\xFF\xFEName").AddComponent<Text>().text = "caf\xE9";
    });
  });
  auto doc = nlohmann::json::parse(game.engine().DumpScene());
  std::string names;
  for (auto& o : doc["objects"]) names += o["name"].get<std::string>() + " " + o.value("text", "");
  EXPECT_NE(names.find("Bad\xEF\xBF\xBD\xEF\xBF\xBDName"), std::string::npos) << names;
  EXPECT_NE(names.find("caf\xEF\xBF\xBD"), std::string::npos) << names;
}
