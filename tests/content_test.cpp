// Checks the shipped game content: every pack can lay out a board and its shadows can be told
// apart, every text the game asks for is in every language, every clip and picture decodes,
// and the configuration records carry the fields the game reads.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/pack-check/silhouettes.h"

#ifndef SM_ASSETS_DIR
#error "SM_ASSETS_DIR must name the assets folder"
#endif

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Pictures drawn onto one board: a pack must hold at least this many.
constexpr std::size_t kBoardItemCount = 5;
// Balloon types the celebration draws from, numbered 1 .. kBalloonTypes.
constexpr int kBalloonTypes = 5;
// Shortest length the music track may have, measured on the decoded audio rather than the file
// size.
constexpr double kMinMusicSeconds = 30.0;

// Root that every asset path in these tests is joined to. The build has to define SM_ASSETS_DIR as
// a quoted string, since it initialises a path here.
const fs::path kAssets{SM_ASSETS_DIR};

// Each name doubles as a file name: "French" leads to Localisation/French and Terms/French. A
// language added here needs both files, or the table tests stop at it.
const std::vector<std::string> kLanguages{"English", "Russian", "Spanish",
                                          "French",  "German",  "Portuguese"};

// Keys that do not depend on the packs. The table test copies this list and adds one menu button
// key for each pack.
const std::vector<std::string> kFixedKeys{"NextButtonText",
                                          "CallsText",
                                          "Privacy",
                                          "MoreGamesText",
                                          "LoadingText",
                                          "CongratulationText",
                                          "needExit",
                                          "internetNotFound",
                                          "MenuTitle",
                                          "Leave",
                                          "Yes",
                                          "No",
                                          "AdBadge"};

// These are plain member names of the term tables. The slash in "Others/GDPRPolicy" is part of the
// key, not a nested path.
const std::vector<std::string> kTerms{"Others/GDPRPolicy", "messageDoScreen", "dontRemove",
                                      "enterMessage"};

// The asset lookup finds a path given without extension by trying these in order.
const std::vector<std::string> kExtensions{".png", ".jpg",  ".ogg", ".flac",
                                           ".wav", ".json", ".txt", ".csv"};

// Turns an extensionless asset path into a real file by trying kExtensions from first to last, so
// a .png wins over a .jpg of the same name. An empty path means nothing was found; callers check
// empty() to report that clearly, because passing it on to ReadJson would throw instead.
fs::path Resolve(const std::string& assetPath) {
  for (const auto& ext : kExtensions) {
    // The extension is appended, not swapped in, so a dot inside the asset name would be kept.
    fs::path candidate = kAssets / (assetPath + ext);
    if (fs::is_regular_file(candidate)) return candidate;
  }
  return {};
}

// Throws when the file cannot be opened and when the text is not valid JSON; an empty file also
// ends in a parse error. GoogleTest reports an exception that leaves a test body as a failure, so
// callers need no handling of their own.
json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return json::parse(text.str());
}

// Lists the pictures directly inside a folder, without descending into subfolders and in no
// particular order. The extension match is case-sensitive, so "Cow.PNG" is not counted. A missing
// folder gives an empty list, which lets the size checks fail with a count instead of an
// exception.
std::vector<fs::path> Pictures(const fs::path& folder) {
  std::vector<fs::path> out;
  if (!fs::is_directory(folder)) return out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg")) out.push_back(entry.path());
  }
  return out;
}

// Pack names in the order of the pack list. The tests build folder names and text keys from them,
// so a pack added to the list is picked up here without touching this file. A missing "list" or
// "PackName" throws through at().
std::vector<std::string> PackNames() {
  std::vector<std::string> names;
  const json packs = ReadJson(kAssets / "Configs/PacksList.json");
  for (const auto& entry : packs.at("list")) {
    names.push_back(entry.at("PackName").get<std::string>());
  }
  return names;
}

TEST(PackList, IsAListOfPacksWithUniqueNumbers) {
  const json packs = ReadJson(Resolve("Configs/PacksList"));
  ASSERT_TRUE(packs.contains("list"));
  ASSERT_TRUE(packs["list"].is_array());
  // The menu scroller divides by (buttons - 1), so it needs two packs at least.
  ASSERT_GE(packs["list"].size(), 2u);
  // insert().second is false when the value is already in the set, which is how the loop below
  // finds duplicates in a single pass.
  std::set<int> numbers;
  std::set<std::string> names;
  for (const auto& p : packs["list"]) {
    // The type checks are fatal because the get calls below would throw on a value of the wrong
    // type. A missing member already throws in at().
    ASSERT_TRUE(p.at("PackNumber").is_number_integer()) << p.dump();
    ASSERT_TRUE(p.at("PackName").is_string()) << p.dump();
    EXPECT_TRUE(numbers.insert(p["PackNumber"].get<int>()).second)
        << "number used twice: " << p.dump();
    EXPECT_TRUE(names.insert(p["PackName"].get<std::string>()).second)
        << "name used twice: " << p.dump();
  }
}

// The pack name is glued onto fixed prefixes: "Animals" needs
// Textures/Backgrounds/BackgroundAnimals, Textures/Items/ItemsAnimals and a picture
// Textures/MenuButtons/Animals. A folder spelt differently from the list entry counts as empty
// here.
TEST(PackAssets, EveryPackCanLayOutABoard) {
  for (const auto& pack : PackNames()) {
    SCOPED_TRACE(pack);
    EXPECT_GE(Pictures(kAssets / "Textures/Backgrounds" / ("Background" + pack)).size(), 1u);
    EXPECT_GE(Pictures(kAssets / "Textures/Items" / ("Items" + pack)).size(), kBoardItemCount);
    EXPECT_FALSE(Resolve("Textures/MenuButtons/" + pack).empty()) << "no pack button picture";
  }
}

// ------------------------------------------------------------------ shadows

silhouettes::Mask Shape(int w, int h, const std::function<bool(double, double)>& inside) {
  silhouettes::Mask m;
  m.width = w;
  m.height = h;
  // Widening before the multiplication makes the product a size_t, so it is not computed in int.
  m.on.resize(static_cast<std::size_t>(w) * h);
  // The shape function is asked about pixel centres in coordinates from 0 to 1, whatever the mask
  // size. With w = 200 the first column is x = 0.0025 and the last 0.9975, so the samples lie
  // symmetrically around 0.5.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      m.on[static_cast<std::size_t>(y) * w + x] = inside((x + 0.5) / w, (y + 0.5) / h);
  return m;
}
double Sq(double v) {
  return v * v;
}

// What the two measures say about plain shapes: the figures the thresholds are set against.
TEST(Shadows, TheMeasuresTellBlobsAndLookAlikesFromShapes) {
  using silhouettes::EllipseDeviation;
  using silhouettes::kMaxOverlap;
  using silhouettes::kMinEllipseDeviation;
  using silhouettes::Overlap;
  // The radius is the square root of 0.2, about 0.447 of the picture, or 89 of 200 pixels. The
  // disc therefore stays clear of the edges.
  auto disc = Shape(200, 200, [](double x, double y) { return Sq(x - .5) + Sq(y - .5) < .2; });
  auto smallDisc = Shape(90, 90, [](double x, double y) { return Sq(x - .5) + Sq(y - .5) < .2; });
  // A circle in the 0 to 1 coordinates becomes an ellipse because the mask is twice as wide as
  // high: the half axes are about 147 and 73 pixels.
  auto wideEllipse =
      Shape(300, 150, [](double x, double y) { return Sq(x - .5) + Sq(y - .5) < .24; });
  auto square = Shape(200, 200, [](double, double) { return true; });
  // A pixel is inside when it lies within 0.2 of an inner box reaching 0.3 from the centre. The
  // sides thus extend to 0.5, the picture edge, while a corner gives 0.04 + 0.04 = 0.08 and falls
  // outside.
  auto roundedSquare = Shape(200, 200, [](double x, double y) {
    return Sq(std::max(std::fabs(x - .5) - .3, 0.)) + Sq(std::max(std::fabs(y - .5) - .3, 0.)) <
           .04;
  });
  // The half width grows with y, from nothing at row 0 to almost the full picture in the last row.
  auto triangle = Shape(200, 200, [](double x, double y) { return std::fabs(x - .5) < y / 2; });
  // A disc in a corner of a large clear picture: only the opaque pixels count.
  auto cornerDisc =
      Shape(500, 400, [](double x, double y) { return Sq(x * 5 - 0.5) + Sq(y * 4 - 0.5) < .2; });

  // The masks are held by reference, so they have to be named variables that outlive the table.
  // The blob flag is the verdict expected from comparing the deviation with kMinEllipseDeviation.
  struct Outline {
    const char* name;
    const silhouettes::Mask& mask;
    bool blob;
  } outlines[] = {{"disc", disc, true},
                  {"wide ellipse", wideEllipse, true},
                  {"rounded square", roundedSquare, true},
                  {"square", square, false},
                  {"triangle", triangle, false}};
  // Comparing two booleans checks both directions: blobs must fall below the threshold and real
  // shapes must reach it. Moving the threshold too far either way breaks one of these rows.
  for (auto& o : outlines)
    EXPECT_EQ(EllipseDeviation(o.mask) < kMinEllipseDeviation, o.blob)
        << o.name << " deviates " << EllipseDeviation(o.mask);

  // Both bounds are inclusive. The disc and square range brackets pi / 4, about 0.785, the share
  // of a square that its inscribed circle fills. The corner disc is about 45 pixels in radius
  // against 89 for the plain one, so that row only passes if size and position are cancelled out.
  struct Pair {
    const char* name;
    const silhouettes::Mask &a, &b;
    double low, high;
  } pairs[] = {
      {"a shape and itself", triangle, triangle, 0.999, 1},
      {"the same shape at another size and place", disc, cornerDisc, 0.97, 1},
      {"a small and a large disc", smallDisc, disc, 0.97, 1},
      {"a disc and a square: too alike", disc, square, 0.75, 0.85},
      {"a disc and a wide ellipse", disc, wideEllipse, 0.45, kMaxOverlap},
      {"a square and a triangle", square, triangle, 0.45, kMaxOverlap},
  };
  for (auto& p : pairs) {
    double both = Overlap(p.a, p.b);
    EXPECT_GE(both, p.low) << p.name;
    EXPECT_LE(both, p.high) << p.name;
    // The measure must not depend on the order of its arguments, or a verdict would change with
    // the order in which pictures are compared.
    EXPECT_DOUBLE_EQ(both, Overlap(p.b, p.a)) << p.name;
  }
}

// Builds the failure message, one line per look-alike pair and one per blob, with the measured
// figure so an author can see how far off a picture is. It is empty when the report lists neither.
std::string Names(const silhouettes::Report& r) {
  std::ostringstream out;
  for (auto& p : r.tooAlike) out << "\n  too alike: " << p.a << " / " << p.b << " " << p.overlap;
  for (auto& o : r.featureless) out << "\n  a blob: " << o.name << " " << o.deviation;
  return out.str();
}

TEST(Shadows, EveryPackCanBeToldApart) {
  for (const auto& pack : PackNames()) {
    SCOPED_TRACE(pack);
    auto loaded = silhouettes::LoadPack((kAssets / "Textures/Items" / ("Items" + pack)).string());
    // The message is evaluated only when the expectation fails, which means the list has an entry,
    // so front() has something to return.
    EXPECT_TRUE(loaded.unreadable.empty()) << loaded.unreadable.front();
    EXPECT_GE(loaded.shapes.size(), kBoardItemCount);
    // The verdict covers pairs that are too alike as well as single shapes without features; Names
    // prints both kinds.
    auto report = silhouettes::Check(loaded.shapes);
    EXPECT_TRUE(report.ok()) << Names(report);
  }
}

// Every pack once held look-alikes a child mixed up (blueberries and grapes, the orange slice
// beside the banana, the racing car's sliver, the armoured dinosaurs side by side, the whale
// beside the crab): now each keeps every pair under half, with twelve pictures or more, so
// boards in a row of a pack do not keep showing the same few.
TEST(Shadows, TheMendedPacksKeepEveryPairUnderHalf) {
  ASSERT_GE(PackNames().size(), 6u);
  for (const auto& pack : PackNames()) {
    SCOPED_TRACE(pack);
    auto loaded = silhouettes::LoadPack((kAssets / "Textures/Items" / ("Items" + pack)).string());
    EXPECT_GE(loaded.shapes.size(), 12u);
    auto report = silhouettes::Check(loaded.shapes);
    ASSERT_FALSE(report.pairs.empty());
    EXPECT_LT(report.pairs.front().overlap, 0.5)
        << report.pairs.front().a << " / " << report.pairs.front().b;
  }
}

// A pack dropped in by hand: the check names the pictures to mend and skips what is no
// picture.
TEST(Shadows, TheCheckNamesThePicturesAPackAuthorMustMend) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("sm-pack-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path animals = kAssets / "Textures/Items/ItemsAnimals";
  fs::copy_file(animals / "Giraffe.png", dir / "Giraffe.png");
  fs::copy_file(animals / "Giraffe.png", dir / "Tall.png");  // the same shadow twice
  fs::copy_file(animals / "Snake.png", dir / "Snake.png");
  // The unnamed stream is destroyed at the end of the statement, which closes and flushes the file
  // before LoadPack reads the folder.
  std::ofstream(dir / "notes.txt") << "not a picture";
  std::ofstream(dir / "Torn.png") << "not a PNG either";
  auto loaded = silhouettes::LoadPack(dir.string());
  // Cleaning up before the first assertion means a fatal failure below cannot leave the folder
  // behind. The loaded shapes are already in memory by now.
  fs::remove_all(dir);

  // Giraffe, Tall and Snake load. The torn file is listed as unreadable because of its .png name,
  // while notes.txt must show up in neither list.
  ASSERT_EQ(loaded.shapes.size(), 3u);
  EXPECT_EQ(loaded.unreadable, std::vector<std::string>{"Torn.png"});
  auto report = silhouettes::Check(loaded.shapes);
  // Exactly one pair also means that Snake resembles neither giraffe. Shapes are named without
  // their extension, whereas the unreadable list above keeps it.
  ASSERT_EQ(report.tooAlike.size(), 1u) << Names(report);
  EXPECT_EQ(report.tooAlike[0].a, "Giraffe");
  EXPECT_EQ(report.tooAlike[0].b, "Tall");
  EXPECT_FALSE(report.ok());
}

TEST(PackAssets, EveryBalloonTypeHasPictures) {
  // Types count from 1, so the folders run from Type1 to Type5 and the upper bound is included.
  for (int type = 1; type <= kBalloonTypes; ++type) {
    SCOPED_TRACE(type);
    EXPECT_GE(
        Pictures(kAssets / "Textures/Balloons/Tipe1" / ("Type" + std::to_string(type))).size(), 1u);
  }
}

TEST(TextTables, EveryTableHoldsEveryKeyOnce) {
  // A copy, because the pack keys are added to it: "Animals" asks for "OpenMenuButtonAnimalsText".
  // A new pack therefore needs a new text in every language.
  std::vector<std::string> keys = kFixedKeys;
  for (const auto& pack : PackNames()) keys.push_back("OpenMenuButton" + pack + "Text");

  for (const auto& language : kLanguages) {
    SCOPED_TRACE(language);
    const fs::path file = Resolve("Localisation/" + language);
    ASSERT_FALSE(file.empty()) << "no text table";
    const json table = ReadJson(file);
    ASSERT_TRUE(table.is_object());
    // The table is const, and operator[] on a const JSON object requires the key to exist, so
    // contains has to be tested first.
    ASSERT_TRUE(table.contains("list") && table["list"].is_array());

    // Counts how often each key occurs. A plain set would hide an entry that is written twice.
    std::map<std::string, int> seen;
    for (const auto& entry : table["list"]) {
      ASSERT_TRUE(entry.contains("Variable") && entry["Variable"].is_string()) << entry.dump();
      ASSERT_TRUE(entry.contains("Value") && entry["Value"].is_string()) << entry.dump();
      ASSERT_TRUE(entry.contains("Font") && entry["Font"].is_number_integer()) << entry.dump();
      EXPECT_FALSE(entry["Value"].get<std::string>().empty()) << entry.dump();
      EXPECT_GT(entry["Font"].get<int>(), 0) << entry.dump();
      ++seen[entry["Variable"].get<std::string>()];
    }
    // Looking up an absent key creates it with 0, so a missing text shows as 0 and a doubled one
    // as 2. Keys beyond the expected list are allowed.
    for (const auto& key : keys) EXPECT_EQ(seen[key], 1) << key;
  }
}

TEST(TermTables, EveryTableHoldsTheFourTerms) {
  for (const auto& language : kLanguages) {
    SCOPED_TRACE(language);
    const fs::path file = Resolve("Terms/" + language);
    ASSERT_FALSE(file.empty()) << "no term table";
    const json terms = ReadJson(file);
    ASSERT_TRUE(terms.is_object());
    for (const auto& term : kTerms) {
      // Fatal, since the reads further down take these terms as strings without checking again.
      ASSERT_TRUE(terms.contains(term) && terms[term].is_string()) << term;
      EXPECT_FALSE(terms[term].get<std::string>().empty()) << term;
    }
    // The consent text carries one link, in the markup the text-link styling reads.
    const auto policy = terms["Others/GDPRPolicy"].get<std::string>();
    // The match is literal: single quotes and https are required, so a link written with double
    // quotes or plain http fails.
    EXPECT_NE(policy.find("<a href='https://"), std::string::npos);
    EXPECT_NE(policy.find("</a>"), std::string::npos);
    // The mail texts are filled into a format template: braces would break it.
    for (const char* mailTerm : {"dontRemove", "enterMessage"}) {
      const auto text = terms[mailTerm].get<std::string>();
      EXPECT_EQ(text.find_first_of("{}"), std::string::npos) << mailTerm;
    }
  }
}

// The mixer is opened once for the whole suite, in the static set-up, and shared by its tests.
// Seconds depends on it, because clips are decoded into the format of the open device.
class Audio : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Selects SDL's silent driver so the tests run on machines without a sound card. It has to be
    // set before SDL_Init, which reads it when choosing the driver; the final 1 replaces a value
    // already in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    // Shut down in the reverse order of the set-up: the device, then the decoders, then SDL audio.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Length in seconds of a decoded clip, or a negative value when it does not load.
  static double Seconds(const std::string& assetPath) {
    const fs::path file = Resolve(assetPath);
    if (file.empty()) return -1;
    // Despite its name this call also decodes formats such as Ogg, and it converts the complete
    // clip into memory.
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (chunk == nullptr) return -1;
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    // Asks what the device was really opened with, which may differ from the values requested in
    // the set-up.
    Mix_QuerySpec(&frequency, &format, &channels);
    // The sample size comes in bits, hence the division by 8. At 44100 Hz, two channels and 16
    // bits this is 176400 bytes a second, so a clip of 352800 bytes lasts 2 seconds.
    const double bytesPerSecond = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    const double seconds = chunk->alen / bytesPerSecond;
    Mix_FreeChunk(chunk);
    return seconds;
  }
};

TEST_F(Audio, EveryEffectClipDecodes) {
  for (const char* clip :
       {"bell03", "pickItem003", "detailPut01", "carWheel01", "win001_Mixdown", "pop", "cartoon_5",
        "cartoon_4", "cartoon_2", "cartoon_7", "cartoon_8"}) {
    SCOPED_TRACE(clip);
    // Strictly above zero rejects both the -1 of a clip that did not load and one that decodes to
    // no samples.
    EXPECT_GT(Seconds(std::string("Sounds/") + clip), 0.0);
  }
}

TEST_F(Audio, MusicDecodesAndIsLongEnoughToLoop) {
  // The track is measured like an effect clip, by decoding all of it. A track that does not load
  // gives -1 and fails the same comparison.
  EXPECT_GE(Seconds("Music/DarkRed"), kMinMusicSeconds);
}

TEST(Pictures, EveryPictureDecodes) {
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  std::size_t count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg")) continue;
    SCOPED_TRACE(entry.path().string());
    SDL_Surface* picture = IMG_Load(entry.path().c_str());
    // Fatal, as the size checks read through the pointer. The trace above names the picture that
    // failed.
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    EXPECT_GT(picture->w, 0);
    EXPECT_GT(picture->h, 0);
    SDL_FreeSurface(picture);
    ++count;
  }
  // Without this an assets folder holding no pictures would pass, since the loop would have
  // nothing to check.
  EXPECT_GT(count, 0u);
  for (const char* ui : {"Textures/Effects/Hand", "Textures/UI/SoundOn", "Textures/UI/SoundOff",
                         "Textures/UI/MusicOn", "Textures/UI/MusicOff", "Textures/UI/Icon"}) {
    // These are looked up by name because the loop above proves that the pictures present decode,
    // not that a particular one exists.
    EXPECT_FALSE(Resolve(ui).empty()) << ui;
  }
  IMG_Quit();
}

// Each record with the members the game reads and the JSON type each must have.
struct Record {
  // An asset path without extension, as Resolve expects it.
  const char* path;
  std::vector<std::pair<const char*, json::value_t>> members;
};

// Comparing types directly would be too strict, because the parser picks the type from how a
// number is written: 30 becomes unsigned, -1 signed and 1.5 a float. A float member therefore
// accepts any number, and an integer member accepts signed and unsigned alike but not 1.5.
bool SameKind(json::value_t want, const json& value) {
  if (want == json::value_t::number_float) return value.is_number();
  if (want == json::value_t::number_integer) return value.is_number_integer();
  return value.type() == want;
}

TEST(ConfigRecords, ParseWithTheMembersTheGameReads) {
  using T = json::value_t;
  const std::vector<Record> records{
      {"Ads",
       {{"_interestitialAndroidId", T::string},
        {"_rewardAndroidId", T::string},
        {"_bannerAndroidId", T::string},
        {"_interestitialIOSId", T::string},
        {"_rewardIOSId", T::string},
        {"_bannerIOSId", T::string},
        {"_delayBetweenInterestitial", T::number_float},
        {"delayAdsFirst", T::number_float},
        {"delayOneDay", T::number_float},
        {"interstitialPrefab", T::string},
        {"_appodealId", T::string},
        {"_unityBannerName", T::string},
        {"_unityInterstName", T::string},
        {"_unityRewardName", T::string},
        {"_unityGameIDAndroid", T::string},
        {"_unityGameIdIOS", T::string},
        {"_gdprWnd", T::string},
        {"_defaultOrderAds", T::array}}},
      {"Mail", {{"mail", T::string}, {"currentBundleVersion", T::number_integer}}},
      {"Configs/ProjectParameters",
       {{"RateUsGameLink", T::string},
        {"GoogleAnalyticsTrackingCode", T::string},
        {"ChartboostParameters", T::object},
        {"AdMobParameters", T::object},
        {"UnityParameters", T::object}}},
  };
  for (const auto& record : records) {
    SCOPED_TRACE(record.path);
    const fs::path file = Resolve(record.path);
    ASSERT_FALSE(file.empty()) << "missing";
    json value;
    ASSERT_NO_THROW(value = ReadJson(file));
    ASSERT_TRUE(value.is_object());
    for (const auto& [name, kind] : record.members) {
      // The lookup below works on a non-const value, where operator[] would insert a null for a
      // missing key, so presence is settled first.
      ASSERT_TRUE(value.contains(name)) << name;
      EXPECT_TRUE(SameKind(kind, value[name])) << name << " is " << value[name].type_name();
    }
  }

  const json params = ReadJson(Resolve("Configs/ProjectParameters"));
  for (const auto& [group, name] : std::vector<std::pair<const char*, const char*>>{
           {"ChartboostParameters", "ChartboostAppID"},
           {"ChartboostParameters", "ChartboostAppSignature"},
           {"AdMobParameters", "InterestitialId"},
           {"AdMobParameters", "BannerId"},
           {"UnityParameters", "IdAndroid"},
           {"UnityParameters", "IdIOS"}}) {
    // The loop above has already made sure the groups exist. If a group is not an object, contains
    // returns false and the lookup behind it is skipped.
    EXPECT_TRUE(params[group].contains(name) && params[group][name].is_string())
        << group << "." << name;
  }

  // The default network order names only networks the mediation knows.
  const std::set<std::string> networks{"UnityAds", "AdMob", "Our", "Appodeal", "Appgallery"};
  const json ads = ReadJson(Resolve("Ads"));
  for (const auto& name : ads["_defaultOrderAds"]) {
    // The type is tested first because get would throw on an entry that is not a string.
    EXPECT_TRUE(name.is_string() && networks.count(name.get<std::string>())) << name.dump();
  }
}

}  // namespace

// Two audiences, one form of address for each. The windows for grown-ups (the consent
// window, the sum's caption, the grown-ups' corner, the goodbye's grown-up button, the quit
// window, the network message and the mail) speak to them politely (French vous, German Sie,
// Russian вы, Spanish usted); everything a child reads keeps the familiar form (tu, du, ты,
// tú). Portuguese uses você with both. The words of the other form appear in none of the texts.
TEST(TextTables, EachLanguageSpeaksToEachAudienceInOneForm) {
  const std::set<std::string> grownUps{
      "CallsText",         "Privacy",         "needExit",           "Leave",
      "internetNotFound",  "packRefused",     "ParentsButtonText",  "ParentsPanelTitle",
      "ChildAgeText",      "PlayLimitText",   "PlayLimitOff",       "PlayedTodayText",
      "BoardsChartText",   "TodayText",       "GoodbyeGrownUpText", "Others/GDPRPolicy",
      "dontRemove",        "AgePicturesText", "NoAgeText",          "TimeLeftText",
      "NothingPlayedText", "CalmMotionText",  "OneSwitchText",      "enterMessage"};
  struct Case {
    std::string language;
    // Whole words, as they stand between spaces: what a child's text must not say, and what
    // a grown-up's must not.
    std::vector<std::string> polite, familiar;
  } cases[] = {
      {"French",
       {"vous", "Vous", "votre", "vos", "Voulez-vous", "Êtes-vous", "Vérifiez", "calculez"},
       {"tu", "Tu", "te", "ton", "ta", "tes", "toi", "Veux-tu", "Es-tu", "calcule", "Vérifie",
        "Découvre", "Écris"}},
      {"German",
       {"Sie", "Ihr", "Ihre", "Ihnen", "Ihres", "Möchten"},
       {"du", "Du", "dein", "deine", "deinen", "dir", "dich", "Möchtest", "Bist", "prüfe",
        "entferne", "Schreib", "liest"}},
      {"Russian",
       {"вы", "Вы", "вас", "вам", "ваш", "вашим", "вашей", "решите", "Проверьте", "Напишите"},
       {"ты", "Ты", "тебя", "тебе", "твой", "реши", "Проверь", "попробуй", "читай", "удаляй",
        "Напиши", "согласен"}},
      {"Spanish",
       {"usted", "Usted", "su", "Desea", "Compruebe", "Escriba"},
       {"tú", "Tú", "tu", "tus", "te", "Quieres", "quieres", "Comprueba", "resuelve", "borres",
        "Escribe", "respondas", "Estás"}},
      {"Portuguese",
       {"tu", "Tu", "teu", "tua", "Escolhe", "resolve"},
       {"tu", "Tu", "teu", "tua", "Escolhe", "resolve"}},
  };
  auto words = [](const std::string& text) {
    std::string out = " ";
    for (char ch : text)
      out += std::string(",.;:!?()\"«»¿¡").find(ch) == std::string::npos ? ch : ' ';
    return out + ' ';
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.language);
    std::map<std::string, std::string> texts;  // key or term → its text
    const json table = ReadJson(Resolve("Localisation/" + c.language));
    const json terms = ReadJson(Resolve("Terms/" + c.language));
    for (const auto& entry : table["list"])
      texts[entry["Variable"].get<std::string>()] = entry["Value"].get<std::string>();
    for (auto& [key, value] : terms.items()) texts[key] = value.get<std::string>();
    for (const auto& key : grownUps) EXPECT_TRUE(texts.count(key)) << key << " is gone";
    // The play time's "Off" reads as a switch does, not as the answer "No".
    EXPECT_NE(texts["PlayLimitOff"], texts["No"]);
    for (auto& [key, text] : texts) {
      const bool forGrownUps = grownUps.count(key) > 0;
      const std::string shown = words(text);
      for (const auto& w : forGrownUps ? c.familiar : c.polite)
        EXPECT_EQ(shown.find(" " + w + " "), std::string::npos)
            << key << (forGrownUps ? " (for grown-ups) says " : " (for children) says ") << w;
    }
  }
}
