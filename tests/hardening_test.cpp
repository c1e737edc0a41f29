// Bad input from outside the game: damaged or missing assets, a damaged data dir, odd flags and
// links. The game plays on with what it could read, says clearly what it could not, and never
// loses a setting or the child's board.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/flags.h"
#include "app/game.h"
#include "app/runner.h"
#include "platform/assets.h"
#include "platform/core/detail.h"
#include "platform/headless/harness.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/sdl/frontend.h"
#include "platform/text_layout.h"
#include "platform/ui.h"
#include "tests/game_steps.h"
#include "tests/linked_assets.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using DamagedAssets = LinkedAssets;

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
  // A drawing is made at whatever size it claims: none is read.
  EXPECT_FALSE(Assets::DecodePicture(
      Bytes("<svg xmlns='http://www.w3.org/2000/svg' width='40000' height='40000'>"
            "<rect width='40000' height='40000'/></svg>")));
  EXPECT_FALSE(Assets::DecodePicture(Bytes("\x89P<svg\x1a\n\x00\x00\x00\rIHDR")));
  EXPECT_FALSE(Assets::DecodePicture(Bytes("RIFF\r\n\x1a\x02WEBPVP8Lz\x01<svg\x0f")));
  // Other formats go to SDL2_image only after the same check, and GIF not at all: a GIF whose
  // first frame claims 65534 x 46776 made it allocate 2.3 GB (found by the picture fuzzer).
  const std::uint8_t gif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x27, 0,    0,    0,
                              's',  'v',  'E',  'g',  0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                              0x00, 0x2C, 0xFE, 0xFF, 0xB8, 0xB6, 0xB9, 0xC7, 0xC6, 0x9E,
                              0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_FALSE(Assets::DecodePicture({std::begin(gif), std::end(gif)}));
  std::string bmp = "BM" + std::string(12, '\0') +
                    std::string("\x28\0\0\0\x40\x9c\0\0\x40\x9c\0\0\1\0\x18\0", 16) +
                    std::string(24, '\0');
  EXPECT_FALSE(Assets::DecodePicture(Bytes(bmp)));
  std::ifstream dot(std::string(SM_SOURCE_ASSETS) + "/../fuzz/corpus/picture/dot.bmp",
                    std::ios::binary);
  std::string small((std::istreambuf_iterator<char>(dot)), {});
  EXPECT_TRUE(Assets::DecodePicture(Bytes(small)));  // a real BMP still reads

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

namespace {
// A data dir of its own, removed afterwards.
struct DataDir {
  DataDir() {
    std::string t = (fs::temp_directory_path() / "sm-data-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~DataDir() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
  std::string store() const { return path + "/prefs.sqlite"; }
  std::string path;
};

// A store with the child's sound and music switched off and a few hundred other settings.
void SaveSettings(const std::string& dir) {
  Harness game({.dataDir = dir});
  PlayerPrefs::SetInt("soundMode", 0);
  PlayerPrefs::SetInt("musicMode", 0);
  for (int k = 0; k < 300; ++k)
    PlayerPrefs::SetString("key" + std::to_string(k), std::string(40, 'x'));
}

std::vector<std::string> Aside(const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0 &&
        e.path().extension() != ".sqlite-wal")
      out.push_back(e.path().filename().string());
  return out;
}
}  // namespace

TEST(DamagedStore, IsMovedAsideKeptAsItWasAndAFreshOneTakesSettings) {
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"truncated", [](std::string& b) { b.resize(b.size() / 3); }},
      {"overwritten", [](std::string& b) { b.replace(0, 64, std::string(64, 'z')); }},
      {"pages scribbled",
       [](std::string& b) {
         for (size_t i = 4096; i < b.size(); i += 7) b[i] = static_cast<char>(i);
       }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir dir;
    SaveSettings(dir.path);
    std::string bytes;
    {
      std::ifstream in(dir.store(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    c.damage(bytes);
    std::ofstream(dir.store(), std::ios::binary | std::ios::trunc) << bytes;
    std::string kept = bytes;

    {
      Harness game({.dataDir = dir.path});
      // The game's first look at its settings opens the store.
      EXPECT_EQ(PlayerPrefs::GetInt("soundMode", 1), 1) << "a fresh store's default";
      auto aside = Aside(dir.path);
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_TRUE(Logged(game, dir.store() + " was damaged")) << c.what;
      EXPECT_TRUE(Logged(game, "kept it as " + dir.path + "/" + aside[0]));
      std::ifstream in(dir.path + "/" + aside[0], std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);  // kept as it was
      PlayerPrefs::SetInt("soundMode", 0);  // and the store takes settings again
    }
    size_t before = Harness({.dataDir = dir.path}).logLines().size();
    Harness again({.dataDir = dir.path});
    EXPECT_EQ(PlayerPrefs::GetInt("soundMode", 1), 0);
    EXPECT_EQ(Aside(dir.path).size(), 1u);  // sound now: nothing more is moved aside
    auto lines = again.logLines();
    for (size_t i = before; i < lines.size(); ++i)
      EXPECT_EQ(lines[i].find("Prefs"), std::string::npos) << lines[i];
  }
}

TEST(DamagedStore, AReadOnlyDataDirIsSaidOnceAndItsSettingsAreUsed) {
  DataDir dir;
  const std::string data = dir.path + "/odd?#%name";  // read through a URI: these must not count
  fs::create_directory(data);
  SaveSettings(data);
  const auto rx = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(dir.path, rx | fs::perms::owner_write);
  fs::permissions(data, rx);
  fs::permissions(data + "/prefs.sqlite",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Root may write anywhere: the game runs as nobody in a child process to see the folder as a
  // player would.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (getuid() == 0 && setuid(65534) != 0) std::exit(3);
        Harness game({.dataDir = data});
        int sound = PlayerPrefs::GetInt("soundMode", 1);
        PlayerPrefs::SetInt("soundMode", 1);
        PlayerPrefs::SetInt("musicMode", 1);
        // The change holds for the run, and the grown-ups' corner can say it is not saved.
        bool held = PlayerPrefs::GetInt("soundMode", 0) == 1 && !PlayerPrefs::CanSave();
        // The next start reads the store as it stands.
        detail::OpenPrefs(data + "/prefs.sqlite");
        std::exit(sound == 0 && held && PlayerPrefs::GetInt("soundMode", 1) == 0 ? 0 : 4);
      },
      testing::ExitedWithCode(0),
      "is read-only: the settings in .*prefs.sqlite are used; changes hold only until the game is "
      "closed");
  fs::permissions(data, fs::perms::owner_all);
}

TEST(DamagedStore, AReadOnlyStoreInAWritableFolderIsNamedItself) {
  DataDir dir;
  SaveSettings(dir.path);
  fs::permissions(dir.store(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir.path, fs::perms::all);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (getuid() == 0 && setuid(65534) != 0) std::exit(3);
        Harness game({.dataDir = dir.path});
        std::exit(PlayerPrefs::GetInt("soundMode", 1) == 0 ? 0 : 4);
      },
      testing::ExitedWithCode(0),
      "Prefs: [^ ]*/prefs.sqlite is read-only: the settings in .*prefs.sqlite are used");
  fs::permissions(dir.path, fs::perms::owner_all);
}

TEST(DamagedStore, AFullDiskFailsAWriteWithTheFileNamedAndLaterWritesSucceed) {
  DataDir dir;
  SaveSettings(dir.path);
  Harness game({.dataDir = dir.path});
  PlayerPrefs::SetString("note", "old");
  // The file may grow no further, as on a full disk (without the signal that would end us).
  auto was = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{}, full{};
  getrlimit(RLIMIT_FSIZE, &limit);
  full = limit;
  full.rlim_cur =
      static_cast<rlim_t>(fs::file_size(dir.store()) + fs::file_size(dir.store() + "-wal"));
  setrlimit(RLIMIT_FSIZE, &full);
  PlayerPrefs::SetString("note", std::string(1 << 20, 'n'));
  // The value set holds for the run; the next start finds the old one, whole.
  const std::string held = PlayerPrefs::GetString("note");
  const bool canSave = PlayerPrefs::CanSave();
  detail::OpenPrefs(dir.store());
  const std::string next = PlayerPrefs::GetString("note");
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, was);
  EXPECT_TRUE(Logged(game, "Prefs: cannot write " + dir.store() + ": "));
  EXPECT_EQ(held.size(), size_t{1} << 20);
  EXPECT_FALSE(canSave);
  EXPECT_EQ(next, "old");
  PlayerPrefs::SetString("note", "new");  // space is back
  EXPECT_TRUE(PlayerPrefs::CanSave());
  detail::OpenPrefs(dir.store());
  EXPECT_EQ(PlayerPrefs::GetString("note"), "new");
}

TEST(DamagedAssets, ALongLabelIsCutSoLayingItOutStaysQuick) {
  Harness game;
  Text* label = nullptr;
  game.start([&] {
    SceneManager::Register(0, "Test", [&] {
      auto& go = GameObject::Create("Label");
      go.SetSize({1200, 100});
      label = &go.AddComponent<Text>();
    });
  });
  // Letters of two bytes and of one, a text of nothing but tag openings, and bytes that are
  // no UTF-8 (each shown as a replacement letter).
  for (std::string piece : {"\xD0\xB4", "a", "<", "\x80",
                            "\xE0"
                            "a"}) {
    std::string text;
    for (int k = 0; k < 40000; ++k) text += piece;
    label->text = text;
    EXPECT_EQ(LayoutText(*label).size(), kMaxLabelLetters) << piece;
  }
  EXPECT_EQ(CapLabel("\xD0\xB4\xD0\xB4").size(), 4u);  // short texts are whole
}

TEST(DamagedAssets, TheLogKeepsEachLineShortAndOneOldFile) {
  Harness game;
  const std::string log = game.dataDir() + "/log.txt";
  Debug::Log("Pack '" + std::string(5 << 20, 'P') + "' not found");
  EXPECT_LT(fs::file_size(log), 8000u);
  EXPECT_TRUE(Logged(game, "more bytes)"));
  // A fault repeating every frame: the log turns over, one old file kept.
  const std::string line(1000, 'x');
  for (int k = 0; k < 12000; ++k) Debug::LogError(line);
  EXPECT_LE(fs::file_size(log), 2u << 20);
  EXPECT_GT(fs::file_size(log + ".1"), 1u << 20);
  EXPECT_FALSE(fs::exists(log + ".2"));
  Debug::Log("still here");
  EXPECT_TRUE(Logged(game, "still here"));
}

TEST(DamagedAssets, ABadTableIsNamedAndAnEmptyPackListSaysSo) {
  const struct {
    const char* file;
    const char* text;
    const char* said;
  } cases[] = {
      {"Configs/PacksList.json", "{\"list\": [", "JSON in Configs/PacksList: not an object"},
      {"Configs/PacksList.json", "{\"list\": []}", "Pack list Configs/PacksList has no packs"},
      {"Localisation/English.json", "[1]", "JSON in Localisation/English: not an object"},
      {"Configs/ProjectParameters.json", "{", "JSON in Configs/ProjectParameters: not an object"},
  };
  for (auto& c : cases) {
    DamagedAssets assets;
    assets.Write(c.file, c.text);
    Harness game({.assetsRoot = assets.root()});
    RunToMenu(game);
    EXPECT_TRUE(Logged(game, c.said)) << c.file << ": " << c.text;
  }
}

TEST(DamagedAssets, APictureThatIsNoPictureIsSkippedOnTheDecodingThreads) {
  DamagedAssets assets;
  for (const char* item : {"Lion", "Tiger", "Zebra"})
    assets.Write(std::string("Textures/Items/ItemsAnimals/") + item + ".png", "not a picture");
  // A BMP cut short goes on to SDL2_image, which leaves its error text in the thread's storage.
  std::ifstream dot(std::string(SM_SOURCE_ASSETS) + "/../fuzz/corpus/picture/dot.bmp",
                    std::ios::binary);
  std::string bmp((std::istreambuf_iterator<char>(dot)), {});
  assets.Write("Textures/Items/ItemsAnimals/Camel.png", bmp.substr(0, 40));
  Harness game({.assetsRoot = assets.root()});
  auto pictures = Assets::LoadPictures(Assets::List("Textures/Items/ItemsAnimals"));
  EXPECT_EQ(std::count(pictures.begin(), pictures.end(), nullptr), 4);
  EXPECT_TRUE(Logged(game, "cannot decode 'Textures/Items/ItemsAnimals/Camel'"));
}

TEST(BadFlags, AreRefusedWithAMessage) {
  const struct {
    std::vector<std::string> args;
    const char* said;  // "" = accepted
  } cases[] = {
      {{"--quit-after", "inf"}, "--quit-after needs seconds"},
      {{"--quit-after", "nan"}, "--quit-after needs seconds"},
      {{"--quit-after", "-1"}, "--quit-after needs seconds"},
      {{"--quit-after", "2.5"}, ""},
      {{"--quit-after", "604800"}, ""},
      {{"--quit-after", " 5"}, "--quit-after needs seconds"},
      {{"--quit-after", "5 "}, "--quit-after needs seconds"},
      {{"--quit-after", "1e308"}, "--quit-after needs seconds"},
      {{"--quit-after", "604801"}, "--quit-after needs seconds"},
      {{"--quit-after", "0x10"}, "--quit-after needs seconds"},
      {{"--quit-after", "+3"}, "--quit-after needs seconds"},
      {{"--quit-after", "3."}, "--quit-after needs seconds"},
      {{"--seed", " 5"}, "--seed needs a whole number"},
      {{"--size", "16385x720"}, "each from 64 to 16384"},
      {{"--size", "1280x99999999999"}, "each from 64 to 16384"},
      {{"--size", "16384x64"}, ""},
      {{"--data-dir", ""}, "--data-dir needs a path"},
      {{"--assets", ""}, "--assets needs a path"},
      {{"--screenshot", ""}, "--screenshot needs a path"},
      {{"--dump-scene", ""}, "--dump-scene needs a path"},
      {{"--seed", "0"}, ""},
      {{"--seed", "-3"}, "--seed needs a whole number"},
  };
  for (auto& c : cases) {
    std::string error;
    bool help = false;
    auto flags = ParseFlags(c.args, error, help);
    if (!*c.said) {
      EXPECT_TRUE(flags) << c.args[0] << " " << c.args[1] << ": " << error;
      continue;
    }
    EXPECT_FALSE(flags) << c.args[0] << " " << c.args[1];
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
  EXPECT_NE(std::string(FlagsUsage())
                .find("--seed N              seed every random draw (0: from the clock"),
            std::string::npos);
}
