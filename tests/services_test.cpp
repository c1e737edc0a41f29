// Preferences, assets, JSON records, analytics, outward links and the scene dump.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/analytics.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/headless/harness.h"
#include "platform/json.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "tests/scratch_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Target type for the JsonMapper test. Its initialisers matter: a member absent from the JSON
// leaves Count at 0 and the strings and tags empty, which that test checks.
struct Record {
  std::string Name;
  int Count = 0;
  float Ratio = 0;
  std::vector<std::string> Tags;
};
JSON_RECORD(Record, Name, Count, Ratio, Tags)

}  // namespace

// The restart is played by two harnesses over one data directory. The first is destroyed at the
// end of its block, so the second can only know the values through what was kept in that
// directory.
TEST(Preferences, SurviveARestartOfTheProcess) {
  ScratchDir scratch;
  fs::path dir = scratch.path;
  {
    Harness first({.dataDir = dir.string()});
    PlayerPrefs::SetInt("soundMode", 0);
    PlayerPrefs::SetFloat("volume", 1.5f);
    PlayerPrefs::SetString("OrderAds", "AdMob,UnityAds");
    // Set and then deleted in the same run, so that the check after the restart shows the deletion
    // lasted too and not only the writes.
    PlayerPrefs::SetString("gone", "x");
    PlayerPrefs::DeleteKey("gone");
  }
  Harness second({.dataDir = dir.string()});
  EXPECT_TRUE(PlayerPrefs::HasKey("soundMode"));
  // The fallback 7 differs from the stored 0 on purpose: a lost key would come back as 7, while a
  // fallback of 0 would hide the loss.
  EXPECT_EQ(PlayerPrefs::GetInt("soundMode", 7), 0);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("OrderAds"), "AdMob,UnityAds");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 3), 3);
  fs::remove_all(dir);
}

TEST(Assets, AFolderListsTheFilesOfTheCurrentAssetsRoot) {
  // Two roots with a folder of the same name: each run sees its own root's files.
  ScratchDir scratchA, scratchB;
  fs::path a = scratchA.path, b = scratchB.path;
  fs::create_directories(a / "Configs");
  fs::create_directories(b / "Configs");
  std::ofstream(a / "Configs/One.json") << "{}";
  std::ofstream(b / "Configs/Two.json") << "{}";
  std::ofstream(b / "Configs/Three.json") << "{}";
  {
    // This harness lives in its own block so that it is gone before the next one points the assets
    // at the other root.
    Harness game({.assetsRoot = a.string()});
    EXPECT_EQ(Assets::List("Configs"), (std::vector<std::string>{"Configs/One"}));
    EXPECT_EQ(Assets::List("Configs/"), (std::vector<std::string>{"Configs/One"}))
        << "listed again, with a trailing separator";
  }
  Harness game({.assetsRoot = b.string()});
  // The comparison is exact, order included. Two.json was created first, yet Three must come first
  // because the list is sorted by name.
  EXPECT_EQ(Assets::List("Configs"), (std::vector<std::string>{"Configs/Three", "Configs/Two"}));
  fs::remove_all(a);
  fs::remove_all(b);
}

TEST(Assets, RefusesPathsThatLeaveTheAssetsFolder) {
  ScratchDir scratch;
  fs::path root = scratch.path;
  fs::create_directories(root / "Configs");
  std::ofstream(root / "Configs/Hello.json") << "{\"Name\":\"hi\"}";
  // This file has to exist just outside the root. Without it, "../secret" would find nothing
  // anyway and the test could not tell a refusal from a missing file.
  std::ofstream(root.parent_path() / "secret.txt") << "no";
  Harness game({.assetsRoot = root.string()});
  EXPECT_TRUE(Assets::LoadText("Configs/Hello").has_value()) << "found without its extension";
  // One path climbs out directly, one first goes down into a real folder (Configs/.. is the root,
  // the next .. its parent), and one is absolute. Loading and listing must both turn them away.
  for (std::string bad : {"../secret", "Configs/../../secret", "/etc/passwd"}) {
    EXPECT_FALSE(Assets::LoadText(bad).has_value()) << bad;
    EXPECT_TRUE(Assets::List(bad).empty()) << bad;
  }
  // An empty result alone could also mean "not found", so the log is searched for the refusal
  // itself.
  bool logged = false;
  for (auto& l : game.logLines()) logged |= l.find("refused path '../secret'") != std::string::npos;
  EXPECT_TRUE(logged);
  fs::remove_all(root);
  // Lies beside the scratch folder, not in it, so removing the root does not take it along.
  fs::remove(root.parent_path() / "secret.txt");
}

TEST(Assets, LoadsPicturesOfAFolderSortedAndSharesDecodedOnes) {
  Harness game;
  auto all = Assets::LoadAllPictures("Textures/UI");
  // Fatal on purpose: all[0] is read below, and the order check needs at least one pair.
  ASSERT_GE(all.size(), 2u);
  // Strictly less, so the same path listed twice fails as well as a wrong order.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1]->path, all[i]->path);
  EXPECT_GT(all[0]->width, 0);
  // Compares the handles, not the pixels: loading by path must give back the very object the
  // folder load produced.
  EXPECT_EQ(Assets::LoadPicture(all[0]->path), all[0]) << "decoded once, shared";
  auto clip = Assets::LoadClip("Sounds/bell03");
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->length, 0.3f);
  EXPECT_LT(clip->length, 3.f);
}

// Every layout the game's pictures come in decodes to the same pixels as SDL_image gives.
TEST(Assets, DecodesEveryKindOfPictureToTheSamePixelsAsSdlImage) {
  Harness game;
  const char* cases[] = {
      "Textures/Backgrounds/BackgroundAnimals/Background1",  // JPEG, no alpha
      "Textures/Items/ItemsAnimals/Giraffe",                 // PNG with alpha
      "Textures/UI/LoadingPanel",                            // PNG without alpha
      "Textures/Effects/Star1",                              // small PNG
  };
  for (const char* path : cases) {
    SCOPED_TRACE(path);
    PictureRef pic = Assets::LoadPicture(path);
    ASSERT_TRUE(pic);
    SDL_Surface* loaded = IMG_Load(Assets::Resolve(path).c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, which is what pic->rgba is
    // compared against. The conversion makes a new surface, so the loaded one can be freed
    // straight away.
    SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(want, nullptr);
    ASSERT_EQ(pic->width, want->w);
    ASSERT_EQ(pic->height, want->h);
    // Four bytes per pixel with no padding between rows. This must hold before the loop below
    // computes row offsets from the width.
    ASSERT_EQ(pic->rgba.size(), static_cast<size_t>(want->w) * want->h * 4);
    size_t differing = 0;
    // Compared row by row because an SDL surface may pad its rows: its step is pitch, while ours
    // is width * 4. One memcmp over the whole image would trip over the padding. Counting rows
    // also tells a failure how far the pictures differ.
    for (int y = 0; y < want->h; ++y)
      differing += std::memcmp(pic->rgba.data() + static_cast<size_t>(y) * want->w * 4,
                               static_cast<const std::uint8_t*>(want->pixels) + y * want->pitch,
                               static_cast<size_t>(want->w) * 4) != 0;
    EXPECT_EQ(differing, 0u) << "rows differ";
    SDL_FreeSurface(want);
  }
}

TEST(Assets, RefusesBrokenPictureBytesWithoutFailingTheGame) {
  Harness game;
  std::ifstream in(Assets::Resolve("Textures/Backgrounds/BackgroundAnimals/Background1"),
                   std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. The {} is the
  // end-of-stream iterator.
  std::vector<std::uint8_t> jpeg((std::istreambuf_iterator<char>(in)), {});
  // A file that failed to open gives an empty vector; stopping here keeps the begin() + 20 below
  // within range.
  ASSERT_GT(jpeg.size(), 200u);
  std::vector<std::uint8_t> png = Assets::EncodePng(*Assets::LoadPicture("Textures/UI/Next"));
  ASSERT_GT(png.size(), 200u);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"JPEG cut before its frame header", {jpeg.begin(), jpeg.begin() + 20}},
      {"PNG cut inside its pixel data", {png.begin(), png.begin() + png.size() / 2}},
      {"not a picture at all", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"nothing", {}},
  };
  for (auto& c : cases) EXPECT_FALSE(Assets::DecodePicture(c.bytes)) << c.what;
  // Still decodes after the failures.
  auto again = Assets::DecodePicture(png);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->width, 256);
}

TEST(Assets, PictureSizesReadFromHeadersMatchTheDecodedPictures) {
  Harness game;
  std::vector<std::string> paths = Assets::List("Textures/Items/ItemsFarm");
  for (auto& p : Assets::List("Textures/Backgrounds/BackgroundFarm")) paths.push_back(p);
  paths.push_back("Textures/UI/LoadingPanel");
  // Guards against empty folder listings, with which the loop would pass having checked next to
  // nothing.
  ASSERT_GT(paths.size(), 5u);
  for (auto& path : paths) {
    auto size = Assets::PictureSize(path);
    ASSERT_TRUE(size) << path;
    PictureRef pic = Assets::LoadPicture(path);
    ASSERT_TRUE(pic) << path;
    EXPECT_EQ(*size, std::make_pair(pic->width, pic->height)) << path;
  }
  // Both a missing file and an existing file of another kind give an empty result instead of a
  // size such as 0 × 0.
  EXPECT_FALSE(Assets::PictureSize("Textures/Items/ItemsFarm/NoSuchAnimal"));
  EXPECT_FALSE(Assets::PictureSize("Configs/PacksList")) << "not a picture";
}

TEST(Assets, LoadsPicturesTogetherInOrderAndKeepsABoardsPackDecoded) {
  Harness game;
  std::vector<std::string> paths = Assets::List("Textures/Items/ItemsAnimals");
  paths.insert(paths.begin(), "Textures/Backgrounds/BackgroundAnimals/Background1");
  // After the insert above, index 0 is the background and index 1 the first listed item, so the
  // missing name lands at index 2, the one the loop treats apart. Having real pictures on both
  // sides shows that a failure does not shift its neighbours.
  paths.insert(paths.begin() + 2, "Textures/Items/ItemsAnimals/NoSuchAnimal");
  // Plain pointers, so that the test itself does not keep the pictures alive once pics goes out of
  // scope.
  std::vector<const Picture*> first;
  {
    auto pics = Assets::LoadPictures(paths);
    ASSERT_EQ(pics.size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      if (i == 2) {
        EXPECT_FALSE(pics[i]) << "a missing picture is an empty entry in its place";
        first.push_back(nullptr);
        continue;
      }
      ASSERT_TRUE(pics[i]) << paths[i];
      EXPECT_EQ(pics[i]->path, paths[i]);
      first.push_back(pics[i].get());
    }
  }
  // Nobody holds them now; a later board still finds the same decoded pictures.
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!first[i]) continue;
    // The same address means that the picture stayed decoded and was not loaded afresh.
    EXPECT_EQ(Assets::LoadPicture(paths[i]).get(), first[i]) << paths[i];
  }
}

TEST(JsonMapper, FillsFieldsByExactNameAndKeepsDefaults) {
  struct Case {
    const char* json;
    std::string name;
    int count;
    size_t tags;
  } cases[] = {
      {R"({"Name":"a","Count":3,"Tags":["x","y"]})", "a", 3, 2},
      {R"({"Name":"b"})", "b", 0, 0},                        // missing members keep empty values
      {R"({"name":"c","Count":1,"Extra":true})", "", 1, 0},  // case-sensitive; unknown ignored
  };
  for (auto& c : cases) {
    auto r = Json::FromJson<Record>(c.json);
    ASSERT_TRUE(r) << c.json;
    EXPECT_EQ(r->Name, c.name) << c.json;
    EXPECT_EQ(r->Count, c.count) << c.json;
    EXPECT_EQ(r->Tags.size(), c.tags) << c.json;
  }
  Harness quiet;  // a malformed text is logged, not thrown
  EXPECT_FALSE(Json::FromJson<Record>("{not json"));
  // Well-formed JSON, but an array where a record needs an object.
  EXPECT_FALSE(Json::FromJson<Record>("[1,2]"));
  // A number that does not fit its whole-number field fails the record (converting 7.7e113
  // to an int was undefined; found by the pack list fuzzer), as a member of the wrong type does.
  for (const char* bad : {R"({"Count":7.7e113})", R"({"Count":4294967296})", R"({"Count":-3e9})",
                          R"({"Count":"3"})", R"({"Count":null})"})
    EXPECT_FALSE(Json::FromJson<Record>(bad)) << bad;
  // The lowest 32-bit int still fits, so the range check must include its end.
  EXPECT_EQ(Json::FromJson<Record>(R"({"Count":-2147483648})")->Count, -2147483648);
  // Written with a fraction part but whole in value, so it is accepted for an int field.
  EXPECT_EQ(Json::FromJson<Record>(R"({"Count":2.0})")->Count, 2);
}

TEST(OutwardLinks, OnlyWebAndMailLinksLeaveTheGame) {
  Harness game;
  // The refused cases are other schemes, text with no scheme, the empty string, and https links
  // holding a control character (newline, escape, tab, delete). A good scheme alone is therefore
  // not enough.
  struct Case {
    std::string url;
    bool opens;
    std::string as = "";  // what is handed on, when not the link itself
  } cases[] = {
      {"https://example.org/index.php/Privacy_Policy", true},
      {"http://example.org", true},
      {"mailto:support@example.com?subject=Hi", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://example.org/\nrm -rf", false},
      {"https://example.org/\x1b]8;;evil\x1b\\", false},
      {"https://example.org/\tx", false},
      {"https://example.org/\x7f", false},
      // A mail link from a feed keeps its recipient, subject and body only.
      {"mailto:support@example.com?attach=/etc/passwd", true, "mailto:support@example.com"},
      {"MAILTO:a@example.com?Subject=Hi&ATTACH=/etc/passwd&cc=x@example.com&body=Hello%20there",
       true, "MAILTO:a@example.com?Subject=Hi&body=Hello%20there"},
      {"", false}};
  // Filled in the order of the calls and only for links that open. The final comparison thus also
  // fails if a refused link was recorded or a mail link kept a dropped field.
  std::vector<std::string> expected;
  for (auto& c : cases) {
    EXPECT_EQ(Device::OpenURL(c.url), c.opens) << c.url;
    if (c.opens) expected.push_back(c.as.empty() ? c.url : c.as);
  }
  EXPECT_EQ(game.urls(), expected) << "headless runs record the links they would open";
}

TEST(Analytics, EventsAreJsonLinesWithParameters) {
  Harness game;
  Analytics::LogEvent("EnterInGame");
  Analytics::LogEvent("clickMoreGame", {{"game", "Zoo"}});
  auto lines = game.analytics();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "EnterInGame");
  EXPECT_TRUE(lines[0]["params"].empty());
  EXPECT_EQ(lines[1]["params"]["game"], "Zoo");
}

TEST(SceneDump, ListsLiveObjectsWithPathsRectanglesAndTexts) {
  Harness game({.width = 960, .height = 540});
  game.start([] {
    SceneManager::Register(0, "S", [] {
      auto& canvas = GameObject::Create("Canvas");
      auto& label = GameObject::Create("Title", &canvas);
      // Measured from the canvas centre with y pointing up, which is why the expected screen
      // rectangle adds the x offset but subtracts the y offset.
      label.localPosition = {100, 50, 0};
      label.SetSize({200, 100});
      label.AddComponent<Text>().text = "Hello";
      // Inactive objects must still appear in the dump, marked as such; the last check looks for
      // this one.
      GameObject::Create("Hidden", &canvas).SetActive(false);
    });
  });
  auto doc = nlohmann::json::parse(game.engine().DumpScene());
  EXPECT_EQ(doc["scene"], 0);
  // Indexed by path so that the checks do not depend on the order of the dump.
  std::map<std::string, nlohmann::json> byPath;
  for (auto& o : doc["objects"]) byPath[o["path"]] = o;
  ASSERT_TRUE(byPath.count("Canvas/Title"));
  auto& t = byPath["Canvas/Title"];
  EXPECT_EQ(t["text"], "Hello");
  EXPECT_EQ(t["components"], nlohmann::json::array({"Text"}));
  // The local position in canvas units, untouched by the window's scale, unlike the screen
  // rectangle.
  EXPECT_EQ(t["position"], nlohmann::json::array({100, 50, 0}));
  // Half-size window: the 200 × 100 label centred at (100, 50) lands at (480+50-50, 270-25-25).
  EXPECT_EQ(t["screen"], nlohmann::json::array({480, 220, 100, 50}));
  EXPECT_EQ(byPath["Canvas/Hidden"]["active"], false);
}

namespace {
// The mean of each 2 × 2 block, colour weighted by alpha: what a half-size copy should show.
std::vector<int> HalfByArea(const Picture& p) {
  // Four values per block, R, G, B, A, row by row: the same layout as Picture::rgba, so the two
  // can be compared index by index.
  std::vector<int> out;
  // Only whole blocks count: an odd last row or column is dropped, so a width of 5 gives 2
  // columns.
  for (int y = 0; y + 1 < p.height; y += 2)
    for (int x = 0; x + 1 < p.width; x += 2) {
      double c[3] = {0, 0, 0}, a = 0;
      // k walks the block: k / 2 is the row and k % 2 the column, giving (0,0), (0,1), (1,0),
      // (1,1).
      for (int k = 0; k < 4; ++k) {
        const std::uint8_t* s =
            &p.rgba[((y + k / 2) * static_cast<size_t>(p.width) + x + k % 2) * 4];
        // Weighting keeps the colour of transparent pixels out. One opaque pixel of red 200 beside
        // three clear ones gives 200 * 255 / 255 = 200, not 50, while alpha becomes 255 / 4,
        // rounded to 64.
        for (int i = 0; i < 3; ++i) c[i] += s[i] * s[3];
        a += s[3];
      }
      // A fully clear block has no weight to divide by and becomes black. Adding 0.5 rounds to the
      // nearest whole value.
      for (int i = 0; i < 3; ++i) out.push_back(a > 0 ? static_cast<int>(c[i] / a + 0.5) : 0);
      out.push_back(static_cast<int>(a / 4 + 0.5));
    }
  return out;
}
}  // namespace

TEST(Assets, AWindowSmallerThanTheCanvasKeepsFewerPixelsYetLaysOutTheSame) {
  Harness game;
  const std::vector<std::string> paths = {"Textures/Items/ItemsAnimals/Elephant",
                                          "Textures/Backgrounds/BackgroundFarm/Background1"};
  std::vector<Picture> full;
  for (auto& path : paths) {
    PictureRef p = Assets::LoadPicture(path);
    ASSERT_TRUE(p) << path;
    // Copies the whole picture, pixels included. The reference values must not change when the
    // draw scale does.
    full.push_back(*p);
  }

  Assets::SetRoot(Assets::root());  // nothing cached
  Assets::SetDrawScale(0.5f, 0.5f);
  // Held until the end of the test, since the last part checks that these same objects change when
  // the scale does.
  std::vector<PictureRef> half;
  for (size_t i = 0; i < paths.size(); ++i) {
    PictureRef p = Assets::LoadPicture(paths[i]);
    ASSERT_TRUE(p) << paths[i];
    half.push_back(p);
    EXPECT_EQ(p->width, full[i].width / 2) << paths[i];
    EXPECT_EQ(p->height, full[i].height / 2) << paths[i];
    EXPECT_EQ(p->layoutWidth(), full[i].width) << "layout goes by the file's size";
    EXPECT_EQ(p->layoutHeight(), full[i].height);
    // The reported size stays that of the file, whatever the draw scale.
    EXPECT_EQ(Assets::PictureSize(paths[i]), std::make_pair(full[i].width, full[i].height));
    // Each pixel the area mean of the four it stands for: no dark fringe where alpha falls off.
    // (A JPEG is decoded at half size by its own transform, a shade apart.)
    std::vector<int> want = HalfByArea(full[i]);
    ASSERT_EQ(want.size(), p->rgba.size());
    double sum = 0;
    int worst = 0;
    for (size_t k = 0; k < want.size(); ++k) {
      // k | 3 is the index of the alpha in the same pixel: for k = 5 (green of the second pixel)
      // it is 7. Alpha entries themselves are compared every time.
      if (k % 4 != 3 && want[k | 3] < 32) continue;  // colour hardly shows
      int d = std::abs(want[k] - p->rgba[k]);
      sum += d;
      worst = std::max(worst, d);
    }
    // Divides by every entry, so the skipped ones count as no difference; the bound on the worst
    // value catches single bad pixels that a mean would hide.
    EXPECT_LT(sum / want.size(), 1.5) << paths[i];
    // The first picture must match almost exactly, leaving room for rounding; the wide bound is
    // for the background, whose half-size JPEG decode differs a little more.
    EXPECT_LE(worst, i == 0 ? 2 : 40) << paths[i];
  }
  // Pictures made from bytes (a download) stay as they came.
  std::vector<std::uint8_t> png = Assets::EncodePng(full[0]);
  // The draw scale is still one half here, so a full width shows that it is not applied to bytes
  // decoded directly.
  EXPECT_EQ(Assets::DecodePicture(png)->width, full[0].width);

  // The window grew: the same pictures, held all along, take their full pixels.
  Assets::SetDrawScale(1, 1);
  for (size_t i = 0; i < paths.size(); ++i) {
    // Nothing is loaded again by the test: the handles taken at half size must now show the full
    // picture.
    EXPECT_EQ(half[i]->width, full[i].width) << paths[i];
    EXPECT_EQ(half[i]->layoutWidth(), full[i].width);
    // Exact equality, which enlarging the half-size pixels could not give.
    EXPECT_TRUE(half[i]->rgba == full[i].rgba) << paths[i];
  }
}
