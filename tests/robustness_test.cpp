// Outside input at its extremes: a pack of thousands of pictures, stored values and tables
// with a bad byte, logs and links of any size. The game stays within its memory, ends when
// asked, and reads what it can.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/analytics.h"
#include "platform/assets.h"
#include "platform/core/detail.h"
#include "platform/device.h"
#include "platform/headless/harness.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/sdl/frontend.h"
#include "platform/text_layout.h"
#include "platform/ui.h"
#include "platform/web.h"
#include "tests/game_steps.h"
#include "tests/linked_assets.h"
#include "tests/promo_steps.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The game's assets as links, and a pack of any size.
class PackFolder : public LinkedAssets {
 public:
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
};

}  // namespace

TEST(HugePack, DecodesAheadOnlyWhatTheNextBoardsShowWithinTheBudgetAndStopsWhenTheGameEnds) {
  {
    // A board of a pack of 600 pictures decodes ahead a few boards' worth, not the pack.
    PackFolder assets;
    assets.HugePack(600, 256);
    Harness game({.assetsRoot = assets.root()});
    ASSERT_TRUE(RunToMenu(game));
    // Counted from the card's press: the bell's decode, the board's own and what it decodes
    // ahead once it is on screen.
    const size_t before = Assets::decodedCount();
    game.tap(game.find("PackButton0"));
    ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
    game.runFrames(3);
    Assets::WaitForPrefetch();
    EXPECT_LE(Assets::decodedCount() - before, 40u);
    EXPECT_GE(Assets::decodedCount() - before, 10u);  // it did decode ahead
    // Asked for all of them (150 MB decoded), a prefetch stops at the cache's 64 MB.
    const size_t all = Assets::decodedCount();
    Assets::PrefetchPathsInBackground(Assets::ListPictures("Textures/Items/ItemsAnimals"));
    Assets::WaitForPrefetch();
    EXPECT_LE(Assets::decodedCount() - all, 270u);
  }
  {
    // 8,000 small pictures fit the budget, but the game ends before they are decoded, and
    // does not wait for them.
    PackFolder assets;
    assets.HugePack(8000, 64);
    size_t before = 0;
    {
      Harness game({.assetsRoot = assets.root()});
      ASSERT_TRUE(RunToMenu(game));
      before = Assets::decodedCount();
      Assets::PrefetchPathsInBackground(Assets::ListPictures("Textures/Items/ItemsAnimals"));
      game.runFrames(2);
    }
    EXPECT_LT(Assets::decodedCount() - before, 4000u);
  }
}

namespace {}  // namespace

TEST(BadBytes, AStrayByteCostsOneLetterAndAMissingTableFallsBackToEnglish) {
  {
    // A byte that is no UTF-8 in a pack's name: every card is still there, the name with a
    // replacement letter.
    PackFolder assets;
    std::ifstream in(std::string(SM_SOURCE_ASSETS) + "/Configs/PacksList.json");
    std::string list((std::istreambuf_iterator<char>(in)), {});
    list.replace(list.find("\"Sea\""), 5,
                 "\"S\xff"
                 "ea\"");
    assets.Write("Configs/PacksList.json", list);
    Harness game({.assetsRoot = assets.root()});
    ASSERT_TRUE(RunToMenu(game));
    const size_t packs = ShippedPacks().size();
    for (size_t k = 0; k < packs; ++k)
      EXPECT_TRUE(game.find("PackButton" + std::to_string(k))) << k;
  }
  {
    // One bad byte in the English table costs one letter; every other label reads.
    PackFolder assets;
    std::ifstream in(std::string(SM_SOURCE_ASSETS) + "/Localisation/English.json");
    std::string table((std::istreambuf_iterator<char>(in)), {});
    const size_t at = table.find("\"Animals\"");
    ASSERT_NE(at, std::string::npos);
    table.insert(at + 2, "\xC3");  // a letter cut short
    assets.Write("Localisation/English.json", table);
    Harness game({.assetsRoot = assets.root()});
    ASSERT_TRUE(RunToMenu(game));
    EXPECT_NE(game.engine().DumpScene().find("A\xEF\xBF\xBDnimals"), std::string::npos);
    EXPECT_FALSE(Logged(game, "Text key not found"));
  }
  // A missing French table, one that is no JSON, and one that lacks a key: English stands in.
  const struct {
    const char* text;  // nullptr: no file
    const char* said;
  } tables[] = {{nullptr, "Text table not found: Localisation/French"},
                {"{\"list\": [", "Localisation/French has no texts: the English ones are shown"},
                {"{\"list\": [{\"Variable\": \"unused\", \"Value\": \"x\", \"Font\": 10}]}", ""}};
  for (auto& t : tables) {
    PackFolder assets;
    if (t.text)
      assets.Write("Localisation/French.json", t.text);
    else
      assets.Remove("Localisation/French.json");
    Harness game({.assetsRoot = assets.root(), .lang = "fr"});
    ASSERT_TRUE(RunToMenu(game));
    EXPECT_FALSE(Logged(game, "Text key not found")) << (t.text ? t.text : "no file");
    if (*t.said) {
      EXPECT_TRUE(Logged(game, t.said)) << t.said;
    }
    game.tap(game.find("PackButton0"));
    ASSERT_TRUE(game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }));
    game.runFrames(2);
    EXPECT_FALSE(Logged(game, "Text key not found"));
  }
  // The replacement itself, case by case.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xD0\xB4\xE2\x82\xAC\xF0\x9F\x90\xB1", "\xD0\xB4\xE2\x82\xAC\xF0\x9F\x90\xB1"},
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // an overlong slash
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"ab\xE2\x82", "ab\xEF\xBF\xBD"},  // cut short at the end
  };
  for (auto& [in, out] : cases) EXPECT_EQ(ValidUtf8(in), out) << in;
}

TEST(Logs, ControlCharactersAreEscapedAndOldFilesKeepTheirLastTwoMegabytes) {
  {
    Harness game;
    Debug::LogError("line one\nline two \x1b[31mred\x1b[0m\ttab\r");
    auto lines = game.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[error] line one\\nline two \\x1b[31mred\\x1b[0m\\ttab\\r");
  }
  // A log and an analytics file left far too large by an earlier run: each rolls over to
  // its ".1", which keeps only its last whole lines.
  std::string dir = (fs::temp_directory_path() / "sm-oldlog-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(dir.data()));
  {
    std::ofstream log(dir + "/log.txt"), analytics(dir + "/analytics.jsonl");
    const std::string line(99, 'o');
    for (int k = 0; k < 100000; ++k) {
      log << line << "\n";
      analytics << "{\"event\":\"" << line.substr(0, 87) << "\"}\n";
    }
  }
  {
    Harness game({.dataDir = dir});
    Debug::LogError("after");
    for (int k = 0; k < 30000; ++k) Analytics::LogEvent("EnterInGame");
  }
  for (const char* file : {"/log.txt.1", "/analytics.jsonl.1"}) {
    EXPECT_LE(fs::file_size(dir + file), 2u << 20) << file;
    EXPECT_GT(fs::file_size(dir + file), (2u << 20) - 200) << file;
    std::ifstream in(dir + file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.size(), 99u) << file;  // a whole line
  }
  EXPECT_LE(fs::file_size(dir + "/analytics.jsonl"), 2u << 20);
  {
    // Analytics keeps rolling: never more than its two files.
    Harness game({.dataDir = dir});
    for (int k = 0; k < 120000; ++k) Analytics::LogEvent("EnterInGame");
  }
  EXPECT_LE(fs::file_size(dir + "/analytics.jsonl"), 2u << 20);
  EXPECT_LE(fs::file_size(dir + "/analytics.jsonl.1"), 2u << 20);
  fs::remove_all(dir);
}

TEST(Links, AnOverlongLinkIsRefusedSayingSoAndABrokenClipIsSaidOnce) {
  PackFolder assets;
  assets.Write("Sounds/pop.ogg", "OggS but not really a sound");
  Harness game({.assetsRoot = assets.root()});
  EXPECT_FALSE(Device::OpenURL("https://example.org/" + std::string(100000, 'a')));
  EXPECT_TRUE(Logged(game, "OpenURL refused: a link of 100020 bytes is longer than the 8 KB"));
  EXPECT_TRUE(Device::OpenURL("https://example.org/" + std::string(8000, 'a')));
  EXPECT_EQ(game.urls().size(), 1u);
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(Assets::LoadClip("Sounds/pop"));
  EXPECT_EQ(Logged(game, "cannot decode clip 'Sounds/pop'"), 1);
}

namespace {
// The game drawn by the desktop front end's software renderer, headless, so labels are laid out
// with their fonts.
struct DrawnGame {
  explicit DrawnGame(const std::string& assets)
      : game([&] {
          HarnessOptions o;
          o.assetsRoot = assets;
          o.draw = true;
          return o;
        }()),
        fe(MakeSdlFrontend({.headless = true, .width = 1920, .height = 1080})) {
    game.engine().SetFrontend(fe.get());
  }
  ~DrawnGame() { game.engine().SetFrontend(nullptr); }
  Harness game;
  std::unique_ptr<Frontend> fe;
};

std::string Slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void PutU16(std::string& b, size_t at, unsigned v) {
  b[at] = static_cast<char>(v >> 8), b[at + 1] = static_cast<char>(v);
}
}  // namespace

TEST(DamagedAssets2, ASoundOrFontClaimingHugeSizesIsRefusedBeforeItCostsMemory) {
  PackFolder assets;
  // A WAV whose data chunk claims 4 GB: SDL would allocate all of it.
  std::string wav = Slurp(std::string(SM_SOURCE_ASSETS) + "/../fuzz/corpus/sound_clip/beep.wav");
  const size_t data = wav.find("data");
  ASSERT_NE(data, std::string::npos);
  wav.replace(data + 4, 4, "\x00\xff\xff\xff", 4);
  assets.Write("Sounds/pop.wav", wav);
  assets.Remove("Sounds/pop.ogg");
  // The menu's font with 16 units an em instead of 2048: every line 128 times as high.
  std::string font = Slurp(std::string(SM_SOURCE_ASSETS) + "/Fonts/Andika-Bold.ttf");
  const size_t head = font.find("head");
  ASSERT_NE(head, std::string::npos);
  const size_t at = (static_cast<unsigned char>(font[head + 8]) << 24 |
                     static_cast<unsigned char>(font[head + 9]) << 16 |
                     static_cast<unsigned char>(font[head + 10]) << 8 |
                     static_cast<unsigned char>(font[head + 11]));
  PutU16(font, at + 18, 16);  // unitsPerEm
  assets.Write("Fonts/Andika-Bold.ttf", font);

  // A FLAC whose comment block claims 102 comments and holds none (found by the clip fuzzer:
  // SDL_mixer read a comment libFLAC had left empty, and the game crashed).
  assets.Write("Sounds/bell03.flac",
               Slurp(std::string(SM_SOURCE_ASSETS) +
                     "/../fuzz/corpus/sound_clip/flac-comments-cut-short.flac"));
  assets.Remove("Sounds/bell03.ogg");
  // And one whose one comment is empty, which libFLAC hands on as no text at all.
  assets.Write(
      "Sounds/pickItem003.flac",
      Slurp(std::string(SM_SOURCE_ASSETS) + "/../fuzz/corpus/sound_clip/flac-empty-comment.flac"));
  assets.Remove("Sounds/pickItem003.ogg");
  DrawnGame d(assets.root());
  for (const char* clip : {"Sounds/bell03", "Sounds/pickItem003"}) {
    EXPECT_FALSE(Assets::LoadClip(clip));
    EXPECT_TRUE(Logged(
        d.game, std::string("cannot decode clip '") + clip + "': its comments claim more bytes"));
  }
  EXPECT_TRUE(Assets::LoadClip("Sounds/carWheel01"));  // a sound one still plays
  EXPECT_FALSE(Assets::LoadClip("Sounds/pop"));
  EXPECT_TRUE(Logged(d.game, "cannot decode clip 'Sounds/pop': a chunk claims 4294967040 bytes"));
  ASSERT_TRUE(RunToMenu(d.game));
  d.game.runFrames(3);
  EXPECT_TRUE(Logged(d.game, "Andika-Bold.ttf claims lines"));
}

// FLAC headers that libFLAC stops reading after the stream's format: SDL_mixer made its sample
// converter then and kept it when the header failed, 7 allocations (some 14 KB) every decode.
TEST(DamagedAssets2, AClipSdlWouldLeakOrGuessAtIsRefusedAndLeavesNothingBehind) {
  PackFolder assets;
  Harness game([&] {
    HarnessOptions o;
    o.assetsRoot = assets.root();
    return o;
  }());
  const std::string seeds = std::string(SM_SOURCE_ASSETS) + "/../fuzz/corpus/sound_clip/";
  const std::string clips = std::string(SM_SOURCE_ASSETS) + "/../tests/clips/";
  // 100001 comments of one letter each: libFLAC takes at most 100000.
  std::string many = Slurp(seeds + "flac-two-stream-infos.flac").substr(0, 42);
  std::string comments = std::string("\x03\0\0\0sox", 7) + std::string("\xa1\x86\x01\0", 4);
  for (int i = 0; i < 100001; ++i) comments += std::string("\x01\0\0\0a", 5);
  const size_t n = comments.size();
  many += std::string{'\x84', static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                      static_cast<char>(n)} +
          comments + Slurp(seeds + "beep.flac").substr(114);
  assets.Write("Sounds/many.flac", many);

  struct Case {
    std::string file, said;
  } cases[] = {
      {seeds + "flac-header-cut-short.flac", "its header stops before a block marked last"},
      {seeds + "flac-two-stream-infos.flac", "it has more than one stream info block"},
      {seeds + "flac-short-application.flac", "an application block is too short for its id"},
      // Its stream info says five channels over mono frames: SDL_mixer read buffers it never made,
      // also with the frame a byte further on, where libFLAC looks for it.
      {clips + "flac-five-channels-said.flac", "a frame has 1 channels, its stream info 5"},
      {clips + "flac-five-channels-after-a-stray-byte.flac",
       "a frame has 1 channels, its stream info 5"},
      {clips + "flac-second-frame-stereo.flac", "a frame has 2 channels, its stream info 1"},
      {assets.root() + "/Sounds/many.flac", "it claims 100001 comments, more than 100000"},
      // Too short for SDL_mixer to tell what it is: it kept the source it was handed.
      {seeds + "four-bytes", "it is shorter than 12 bytes"},
  };
  auto leftAfterTenDecodes = [](const std::string& file) {
    const int before = SDL_GetNumAllocations();
    for (int i = 0; i < 10; ++i) detail::DecodeClip(file, "Sounds/damaged");
    return SDL_GetNumAllocations() - before;
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(detail::DecodeClip(c.file, "Sounds/damaged")) << c.file;
    EXPECT_TRUE(Logged(game, "cannot decode clip 'Sounds/damaged': " + c.said)) << c.file;
    EXPECT_EQ(leftAfterTenDecodes(c.file), 0) << c.file;
  }
  // Bytes of none of the game's three kinds: SDL_mixer took these 1.6 KB of zeros for a tracker
  // module and decoded 13 minutes of it, 140 MB.
  EXPECT_FALSE(detail::DecodeClip(seeds + "zeros-as-module", "Sounds/junk"));
  EXPECT_TRUE(Logged(game, "cannot decode clip 'Sounds/junk': it is not a WAV, Ogg or FLAC file"));
  // A sound one decodes, and gives back all it took once let go.
  EXPECT_TRUE(detail::DecodeClip(seeds + "beep.flac", "Sounds/beep"));
  EXPECT_EQ(leftAfterTenDecodes(seeds + "beep.flac"), 0);
}

TEST(Labels, ALabelOfTenThousandLettersStaysInsideItsBox) {
  DrawnGame d(SM_SOURCE_ASSETS);
  Text* label = nullptr;
  d.game.start([&] {
    SceneManager::Register(0, "Test", [&] {
      auto& canvas = GameObject::Create("Canvas");
      canvas.SetSize({1920, 1080});
      auto& go = GameObject::Create("Label", &canvas);
      go.SetSize({1200, 100});
      label = &go.AddComponent<Text>();
      label->fontSize = 40;
    });
  });
  for (std::string piece : {"a", "word ", "\xD0\xB4"}) {
    std::string text;
    while (text.size() < 10000) text += piece;
    label->text = text;
    d.game.runFrames(1);
    auto boxes = LayoutText(*label);
    ASSERT_FALSE(boxes.empty()) << piece;
    for (auto& b : boxes)
      for (auto& c : b.corners) {
        EXPECT_GE(c.x, -600.5f) << piece;
        EXPECT_LE(c.x, 600.5f) << piece;
        EXPECT_GE(c.y, -50.5f) << piece;
        EXPECT_LE(c.y, 50.5f) << piece;
      }
  }
  // A box lower than one line still shows that line.
  label->gameObject().SetSize({1200, 20});
  label->text = "Animals";
  EXPECT_EQ(LayoutText(*label).size(), 7u);
}

TEST(PackList, DuplicateNumbersAreSaidAndACardWithoutItsPictureShowsThePacksFirstPicture) {
  PackFolder assets;
  std::string list = Slurp(std::string(SM_SOURCE_ASSETS) + "/Configs/PacksList.json");
  list.replace(list.find("\"PackNumber\": 2"), 15, "\"PackNumber\": 1");
  assets.Write("Configs/PacksList.json", list);
  assets.Remove("Textures/MenuButtons/Sea.png");
  Harness game({.assetsRoot = assets.root()});
  ASSERT_TRUE(RunToMenu(game));
  EXPECT_TRUE(Logged(game, "packs Animals and Farm have the same number 1"));
  auto* card = game.find("PackButton2");
  ASSERT_TRUE(card);
  auto* image = card->GetComponent<Image>();
  ASSERT_TRUE(image && image->picture);
  EXPECT_EQ(image->picture->path, Assets::ListPictures("Textures/Items/ItemsSea").front());
}

TEST(StoredOrder, AnUnreadableOrderIsSaidOnceAndTheDefaultTakesItsPlace) {
  std::string dir = (fs::temp_directory_path() / "sm-order-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(dir.data()));
  {
    Harness game({.dataDir = dir});
    PlayerPrefs::SetString("OrderAds", "{not json");
  }
  for (int start = 0; start < 2; ++start) {
    Harness game({.dataDir = dir});
    ASSERT_TRUE(RunToMenu(game));
    // log.txt holds both starts' lines.
    EXPECT_EQ(Logged(game, "The stored \"OrderAds\" is unreadable"), 1) << "start " << start;
  }
  fs::remove_all(dir);
}

TEST(Signals, AHangUpEndsTheGameAsAskingToQuitDoes) {
  Harness game;
  auto fe = MakeSdlFrontend({.headless = true, .width = 320, .height = 200});
  game.engine().SetFrontend(fe.get());
  EXPECT_TRUE(fe->PollEvents(game.engine()));
  raise(SIGHUP);  // without a handler of the game's, this ends the test's process
  EXPECT_FALSE(fe->PollEvents(game.engine()));
  game.engine().SetFrontend(nullptr);
}

TEST(Links, FilesAreReadOnlyForTheGamesOwnCallersAndTheServerSettingIsCheckedAsTheFlagIs) {
  PackFolder assets;
  assets.Write("Configs/Links.json", R"({"PromotionServerUrl": "http://promo.example.org/"})");
  Harness game({.assetsRoot = assets.root()});
  ASSERT_TRUE(RunToMenu(game));
  const std::string mine = game.dataDir() + "/mine.txt";
  std::ofstream(mine) << "kept";
  auto fromFeed = WebRequest::Get("file://" + mine);
  auto own = WebRequest::GetFile(mine);
  // Read on another thread: waited for in real time, which a loaded machine stretches.
  ASSERT_TRUE(promo_test::RunUntilReal(
      game, [&] { return fromFeed->isDone && own->isDone; }, 10));
  EXPECT_NE(fromFeed->error.find("refused: file://"), std::string::npos) << fromFeed->error;
  EXPECT_EQ(fromFeed->text, "");
  EXPECT_EQ(own->error, "");
  EXPECT_EQ(own->text, "kept");
  EXPECT_TRUE(Logged(game,
                     "PromotionServerUrl in Configs/Links needs https, or http on this "
                     "machine, not 'http://promo.example.org/'"));
  EXPECT_TRUE(Logged(game, "no promotion server is configured"));
}
