// Screenshots of the board into the picture gallery: numbered RGB PNGs of the screen, the log
// lines in their order, the running number, the permission, the toast, and what is left out
// of the picture.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ads/FirstRunData.h"
#include "app/game.h"
#include "device/ButtonSaveScreenshot.h"
#include "platform/capture.h"
#include "platform/datetime.h"
#include "platform/headless/harness.h"
#include "platform/jobs.h"
#include "platform/prefs.h"
#include "platform/sdl/frontend.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "tests/fake_ads.h"
#include "tests/game_steps.h"
#include "tests/small_disk.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Both the harness screen and the SDL frontend get this size, so one pixel offset fits the
// window's pixels and the saved pictures alike.
constexpr int kW = 480, kH = 270;

// HOME (and the XDG config) of a scratch user, and the permission setting, for one test.
struct ScratchUser {
  // Values are saved before they are overwritten. A variable that was not set leaves no entry in
  // `saved`, which is how the destructor knows to leave it unset. A null permission removes the
  // variable, so the game runs as if nobody had chosen a setting.
  explicit ScratchUser(const std::string& home, const char* permission = nullptr) {
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "SHADOW_MATCH_STORAGE_PERMISSION"})
      if (const char* old = std::getenv(v)) saved.emplace_back(v, old);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    if (permission)
      setenv("SHADOW_MATCH_STORAGE_PERMISSION", permission, 1);
    else
      unsetenv("SHADOW_MATCH_STORAGE_PERMISSION");
  }
  // All three are cleared first and only the saved ones are put back, so a variable that this test
  // introduced does not leak into the next one.
  ~ScratchUser() {
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "SHADOW_MATCH_STORAGE_PERMISSION"})
      unsetenv(v);
    for (auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> saved;
};

// One running game with a drawing frontend and a home folder of its own. A test calls open()
// first, then shoot() for each press, and reads the results through pictures(), file() and
// toast().
struct Board {
  explicit Board(const char* permission = nullptr, bool draw = true)
      : game([&] {
          HarnessOptions o;
          o.width = kW;
          o.height = kH;
          o.draw = draw;
          return o;
        }()),
        user(game.dataDir() + "/home", permission),
        fe(MakeSdlFrontend({.headless = true, .width = kW, .height = kH})) {
    game.engine().SetFrontend(fe.get());
  }
  // The engine must let go of the frontend here, because `fe` is declared last and is therefore
  // destroyed before `game`, which would otherwise still hold a pointer to it.
  ~Board() { game.engine().SetFrontend(nullptr); }
  // Goes through the menu into the first pack and waits up to five seconds of game time for scene
  // 2. The extra half second lets the board settle before a test presses anything. False means the
  // board was never reached, so tests assert on it.
  bool open() {
    if (!RunToMenu(game)) return false;
    game.tap(game.find("PackButton0"));
    if (!game.runUntil([] { return SceneManager::activeSceneIndex() == 2; }, 5)) return false;
    game.runFor(0.5);
    return true;
  }
  // A press once the camera is ready again (one picture per two seconds).
  void shoot() {
    // A negative shotAt means no press yet, so the first one does not wait. Later ones wait only
    // for what is left: with two seconds between pictures and 0.5 s already gone, 2.05 - 0.5 =
    // 1.55 s. The max keeps a long pause from giving a negative time.
    if (shotAt >= 0)
      game.runFor(std::max(0.0, ButtonSaveScreenshot::kSecondsBetween + 0.05 -
                                    (Time::realtimeSinceStartup() - shotAt)));
    // The time is taken before the tap, because the next wait counts from the press. The two
    // frames after it let the capture finish, so callers can read the file at once.
    shotAt = Time::realtimeSinceStartup();
    game.tap(game.find("ButtonSaveScreenshot"));
    game.runFrames(2);
  }
  double shotAt = -1;
  // Follows from the HOME that `user` sets up. A test that points HOME elsewhere afterwards has to
  // build its own path.
  fs::path folder() const { return fs::path(game.dataDir()) / "home/Pictures/ShadowMatch"; }
  fs::path file(int n) const { return folder() / ("ShadowMatch" + std::to_string(n) + ".png"); }
  // With the error code, a folder that does not exist gives an empty list instead of an exception.
  // Directory order is unspecified, hence the sort. It compares text, not numbers, which matters
  // for expected lists with numbers of different lengths.
  std::vector<std::string> pictures() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder(), ec)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // A toast that was never created and one that is switched off both read as an empty string.
  std::string toast() {
    auto* go = game.find("ToastText");
    return go && go->activeInHierarchy() ? go->GetComponent<Text>()->text : "";
  }

  // The order of these three matters: `user` takes its home path from game.dataDir(), so `game`
  // has to be constructed first.
  Harness game;
  ScratchUser user;
  std::unique_ptr<Frontend> fe;
};

// A file that cannot be opened gives an empty vector, which Header() turns into a colour type of
// -1, so a missing picture fails the checks instead of crashing them.
std::vector<std::uint8_t> Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Width, height and colour type from a PNG's header (2 is RGB without alpha).
struct PngHeader {
  int width = 0, height = 0, colourType = -1;
};
PngHeader Header(const std::vector<std::uint8_t>& b) {
  // Eight signature bytes, then the chunk's length and type, put the width at byte 16, the height
  // at 20 and the colour type at 25, so 26 bytes are the least that can be read. The numbers are
  // big-endian: 0, 0, 1, 224 is 256 + 224 = 480.
  if (b.size() < 26) return {};
  auto be32 = [&](size_t at) { return b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]; };
  return {be32(16), be32(20), b[25]};
}

// Positions of the first occurrence of each line (npos if missing).
std::vector<size_t> Where(const std::vector<std::string>& log, std::vector<std::string> lines) {
  std::vector<size_t> at;
  for (auto& l : lines) {
    // Only the first match counts, so after several presses the positions belong to the earliest
    // press that wrote the line.
    auto it = std::find(log.begin(), log.end(), "[log] " + l);
    at.push_back(it == log.end() ? std::string::npos : static_cast<size_t>(it - log.begin()));
  }
  return at;
}

}  // namespace

TEST(Screenshot, ThreePressesSaveThreeNumberedRgbPicturesOfTheScreenWithTheirLogLinesAndToast) {
  Board b;
  ASSERT_TRUE(b.open());
  b.shoot();
  EXPECT_EQ(b.toast(), "Screenshot saved to your gallery");
  b.shoot();
  b.shoot();

  EXPECT_EQ(b.pictures(),
            (std::vector<std::string>{"ShadowMatch0.png", "ShadowMatch1.png", "ShadowMatch2.png"}));
  // The stored value is the next number to use, not the last one used: pictures 0, 1 and 2 leave
  // 3.
  EXPECT_EQ(PlayerPrefs::GetInt("IndexScreenshot", -1), 3);
  for (int n = 0; n < 3; ++n) {
    auto h = Header(Bytes(b.file(n)));
    EXPECT_EQ(h.width, kW);
    EXPECT_EQ(h.height, kH);
    EXPECT_EQ(h.colourType, 2) << "24-bit RGB, no alpha";
  }
  // The first press: started, "complete" before the capture ran, then saved.
  auto at =
      Where(b.game.logLines(), {"ScreeShot to Android start.", "ScreeShot to Android complite.",
                                "Media scanner: " + b.file(0).string() + " (image/png)",
                                "Screenshot (" + b.file(0).string() + ") saved!"});
  ASSERT_EQ(at.size(), 4u);
  // This has to come before the comparisons: npos is the largest size_t, so a missing last line
  // would pass as "later than the others".
  for (size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i;
  EXPECT_LT(at[0], at[1]);
  EXPECT_LT(at[1], at[2]);
  EXPECT_LT(at[2], at[3]);

  // The toast goes after about two seconds.
  b.game.runFor(2.2);
  EXPECT_EQ(b.toast(), "");
}

TEST(Screenshot, ThePictureIsTheBoardWithoutTheToastOverIt) {
  Board b;
  ASSERT_TRUE(b.open());
  b.shoot();
  ASSERT_NE(b.toast(), "");
  GameObject* toast = b.game.find("Toast");
  Vec2 centre = b.game.screenOf(*toast);
  // Read from the window while the toast is up, as the counterpart to the saved pictures, which
  // must lack it.
  auto shown = b.fe->renderer().ReadPixels().value();
  b.shoot();  // while the first toast still shows
  auto first = Assets::DecodePicture(Bytes(b.file(0)));
  auto second = Assets::DecodePicture(Bytes(b.file(1)));
  ASSERT_TRUE(first && second);
  // Four bytes per pixel, row by row. A centre at (240, 200) would give (200 * 480 + 240) * 4 =
  // 384960.
  size_t at = (static_cast<size_t>(centre.y) * kW + static_cast<size_t>(centre.x)) * 4;
  auto pixel = [&](const Picture& p) {
    return std::vector<int>{p.rgba[at], p.rgba[at + 1], p.rgba[at + 2]};
  };
  EXPECT_NE(pixel(shown), pixel(*second)) << "the window shows the toast there";
  EXPECT_EQ(pixel(*first), pixel(*second)) << "the picture shows the board there";

  // Leaving the toast out of a picture does not keep it on screen.
  ASSERT_NE(b.toast(), "");
  // Captures directly rather than through the button, so no new toast can start and hide that the
  // old one was not put back.
  ASSERT_TRUE(ScreenCapture::ReadScreenPixels());
  EXPECT_NE(b.toast(), "");
  b.game.runFor(2.2);
  EXPECT_EQ(b.toast(), "");
}

TEST(Screenshot, ARunThatDrawsNothingStillCapturesTheScreen) {
  Board b(nullptr, /*draw=*/false);
  ASSERT_TRUE(b.open());
  b.shoot();
  auto bytes = Bytes(b.file(0));
  auto h = Header(bytes);
  EXPECT_EQ(h.width, kW);
  EXPECT_EQ(h.colourType, 2);
  auto p = Assets::DecodePicture(bytes);
  ASSERT_TRUE(p);
  // The board's background, not an empty frame.
  std::set<std::uint32_t> colours;
  // Looks at every 97th pixel, about 1,300 of the 129,600. 97 shares no factor with the width of
  // 480, so the samples wander across the columns instead of hitting the same few in each row.
  for (size_t i = 0; i < p->rgba.size(); i += 4 * 97)
    colours.insert(p->rgba[i] << 16 | p->rgba[i + 1] << 8 | p->rgba[i + 2]);
  // A frame cleared to a single colour would give just one entry.
  EXPECT_GT(colours.size(), 20u);
}

TEST(Screenshot, WithoutThePermissionNothingIsSavedAndTheNumberStays) {
  for (const char* setting : {"denied", "ask"}) {
    SCOPED_TRACE(setting);
    Board b(setting);
    ASSERT_TRUE(b.open());
    b.shoot();
    EXPECT_TRUE(b.pictures().empty());
    // HasKey tells a number that was never written from a stored 0, so this shows that a refused
    // press does not touch the counter at all.
    EXPECT_FALSE(PlayerPrefs::HasKey("IndexScreenshot"));
    EXPECT_EQ(b.toast(), "");
    auto log = b.game.logLines();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "[log] Permission request 1024: android.permission.WRITE_EXTERNAL_STORAGE"),
              log.end());
    // Once the dialog has been answered, the next press saves with the number 0.
    b.shoot();
    // With "ask", the first press only raises the question and the second saves. With "denied",
    // the answer stays no.
    if (std::string(setting) == "ask") {
      EXPECT_EQ(b.pictures(), std::vector<std::string>{"ShadowMatch0.png"});
      EXPECT_EQ(PlayerPrefs::GetInt("IndexScreenshot"), 1);
    } else {
      EXPECT_TRUE(b.pictures().empty());
    }
  }
}

TEST(Screenshot, ClearedPreferencesDoNotOverwriteEarlierPictures) {
  Board b;
  ASSERT_TRUE(b.open());
  b.shoot();
  b.shoot();
  auto before = Bytes(b.file(0));
  // This loses the counter while pictures 0 and 1 stay on disk. The next press must look at the
  // folder, take 2 as the first free number and store 3.
  PlayerPrefs::DeleteAll();
  b.shoot();
  EXPECT_EQ(Bytes(b.file(0)), before);
  EXPECT_EQ(b.pictures(),
            (std::vector<std::string>{"ShadowMatch0.png", "ShadowMatch1.png", "ShadowMatch2.png"}));
  EXPECT_EQ(PlayerPrefs::GetInt("IndexScreenshot"), 3);
}

TEST(Screenshot, AStoredNumberOutOfRangeStartsAgainFromTheFirstFreeOne) {
  Board b;
  ASSERT_TRUE(b.open());
  b.shoot();  // ShadowMatch0.png is there
  // INT_MAX has no successor to store, so it is replaced by the first free number, 1. INT_MAX - 1
  // is used as it stands and leaves INT_MAX behind. Then -5 is replaced by 2, which leaves the 3
  // checked at the end.
  for (int stored : {INT_MAX, INT_MAX - 1, -5}) {
    PlayerPrefs::SetInt("IndexScreenshot", stored);
    b.shoot();
  }
  // INT_MAX − 1 is a number like any other; the other two count as damaged.
  EXPECT_EQ(b.pictures(),
            (std::vector<std::string>{"ShadowMatch0.png", "ShadowMatch1.png", "ShadowMatch2.png",
                                      "ShadowMatch2147483646.png"}));
  EXPECT_EQ(PlayerPrefs::GetInt("IndexScreenshot"), 3);
}

TEST(Screenshot, AFailedWriteHasSpentItsNumberAndShowsNoToast) {
  Board b;
  ASSERT_TRUE(b.open());
  // Something that is not a folder stands where the gallery folder goes.
  fs::create_directories(b.folder().parent_path());
  // A plain file under the folder's name makes creating the folder fail, whatever rights the user
  // running the test has.
  std::ofstream(b.folder()) << "in the way";
  b.shoot();
  // The counter moves on before the write, so a failure still uses up number 0.
  EXPECT_EQ(PlayerPrefs::GetInt("IndexScreenshot"), 1);
  EXPECT_EQ(b.toast(), "");
  bool reported = false;
  for (auto& l : b.game.logLines()) reported |= l.rfind("[exception] Screenshot: cannot", 0) == 0;
  EXPECT_TRUE(reported);
}

// ---------------------------------------------------------------- bounds

TEST(Screenshot, TapsFasterThanTheCameraMakeOnePictureEveryTwoSeconds) {
  Board b;
  ASSERT_TRUE(b.open());
  // A child drumming on the camera: ten taps in a second and a half.
  for (int i = 0; i < 10; ++i) {
    b.game.tap(b.game.find("ButtonSaveScreenshot"));
    b.game.runFor(0.15);
  }
  EXPECT_EQ(b.pictures(), std::vector<std::string>{"ShadowMatch0.png"});
  b.game.runFor(0.6);  // two seconds after the first
  b.game.tap(b.game.find("ButtonSaveScreenshot"));
  b.game.runFrames(2);
  EXPECT_EQ(b.pictures().size(), 2u);
}

TEST(Screenshot, TheFolderKeepsItsNewestPicturesWithinItsCountAndSizeAndNothingOfTheUsers) {
  struct Case {
    const char* what;
    int pictures;
    std::uintmax_t bytesEach;  // sparse files: only their size counts
    size_t removed;            // the oldest, first
  };
  // In the second case five files of 30 MiB make 150 MiB. Expecting two to go means that three of
  // them (90 MiB) fit beside the new picture and four (120 MiB) do not.
  for (Case c : {Case{"a full count", ButtonSaveScreenshot::kMostPictures, 100, 1},
                 Case{"a full size", 5, 30u << 20, 2}}) {
    SCOPED_TRACE(c.what);
    Board b;
    ASSERT_TRUE(b.open());
    fs::create_directories(b.folder());
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (int n = 0; n < c.pictures; ++n) {
      std::ofstream(b.file(n)) << "png";
      fs::resize_file(b.file(n), c.bytesEach);
      // Times one second apart make picture 0 clearly the oldest. Files written in quick
      // succession could otherwise tie, and which one goes would be chance.
      fs::last_write_time(b.file(n), old + std::chrono::seconds(n));
    }
    std::ofstream(b.folder() / "holiday.png") << "the user's own";
    // Older than every numbered picture, so clearing out by age alone, without looking at the
    // name, would take this file first.
    fs::last_write_time(b.folder() / "holiday.png", old - std::chrono::hours(1));
    PlayerPrefs::SetInt("IndexScreenshot", c.pictures);
    b.shoot();
    for (size_t n = 0; n < c.removed; ++n) EXPECT_FALSE(fs::exists(b.file(n))) << n;
    // The next oldest must survive, which shows that no more is removed than needed.
    EXPECT_TRUE(fs::exists(b.file(static_cast<int>(c.removed))));
    EXPECT_TRUE(fs::exists(b.file(c.pictures)));
    EXPECT_TRUE(fs::exists(b.folder() / "holiday.png"));
    EXPECT_EQ(b.toast(), "Screenshot saved to your gallery");
  }
}

// The pictures folder on a disk with almost no room: the camera says so and writes nothing,
// leaving the room to the settings.
TEST(Screenshot, ADiskWithoutRoomSavesNothingAndTheCameraSaysSo) {
  if (RunOnSmallDisk("Screenshot.ADiskWithoutRoomSavesNothingAndTheCameraSaysSo", 8)) return;
  Board b;
  // Must follow the construction of Board, which has just pointed HOME at its scratch folder. Its
  // ScratchUser still restores the outer values at the end.
  setenv("HOME", SmallDisk().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (SmallDisk() + "/.config").c_str(), 1);
  ASSERT_TRUE(b.open());
  b.shoot();
  EXPECT_EQ(b.toast(), "The picture could not be saved: the disk is full");
  std::error_code ec;
  EXPECT_FALSE(fs::exists(fs::path(SmallDisk()) / "Pictures/ShadowMatch/ShadowMatch0.png", ec));
  EXPECT_TRUE(PlayerPrefs::CanSave());
}

// ---------------------------------------------------------------- the banner

namespace {
// A network whose banner is a red strip in the banner place while it shows.
class StripBanner : public FakeAds {
 public:
  StripBanner() : FakeAds(Ads::AdMob) { banner = true; }
  // Filled in when the scene is built. Until then it is null, so both overrides check it before
  // use.
  Ref<GameObject> strip;
  bool ShowBanner(BannerPos pos) override {
    bool shown = FakeAds::ShowBanner(pos);
    if (strip) strip->SetActive(shown);
    return shown;
  }
  void HideBanner() override {
    FakeAds::HideBanner();
    if (strip) strip->SetActive(false);
  }
};

void BannerScene(std::shared_ptr<StripBanner> network) {
  SceneManager::Register(0, "Shot", [network] {
    auto& canvas = GameObject::Create("Canvas");
    canvas.SetSize({1920, 1080});
    auto& board = GameObject::Create("Board", &canvas);
    board.SetSize({1920, 1080});
    board.AddComponent<Image>().color = {0.2f, 0.6f, 0.3f, 1};
    auto& place = GameObject::Create("TopBannerPlace", &canvas);
    place.tag = "banner";
    // The canvas is 1080 high with its origin in the middle, so a strip 100 high centred at 490
    // covers 440 to 540, right up to the top edge. The button further down stays clear of it.
    place.localPosition = {0, 490, 0};
    place.SetSize({1280, 100});
    auto& strip = GameObject::Create("Strip", &place);
    strip.SetSize({1280, 100});
    strip.AddComponent<Image>().color = {1, 0, 0, 1};
    // Starts hidden, so red on the screen can only come from a ShowBanner call that the network
    // accepted.
    strip.SetActive(false);
    network->strip = &strip;
    auto& shot = GameObject::Create("ButtonSaveScreenshot", &canvas);
    shot.localPosition = {885, 300, 0};
    shot.SetSize({80, 80});
    shot.AddComponent<Image>().color = {1, 1, 1, 1};
    shot.AddComponent<Button>();
    shot.AddComponent<ButtonSaveScreenshot>();
    RuntimeHooks::AfterSceneLoad(Velmora::Ads::AdsController::Init);
  });
}
}  // namespace

TEST(Screenshot, TheBannerIsHiddenForTheCapturedFrameAndAskedForAgainAfterwards) {
  Board b;
  auto network = std::make_shared<StripBanner>();
  Velmora::Ads::AdsController::SetNetwork("AdMob", [network](const auto&) { return network; });
  FirstRunData::RunData();  // the first run was two days ago: banners may show
  BannerScene(network);
  b.game.start(nullptr);
  DateTime::Shift(2 * 86400);
  Velmora::Ads::AdsController::ShowBanner();
  b.game.runFrames(2);
  Vec2 at = b.game.screenOf(*b.game.find("TopBannerPlace"));
  auto red = [&](const Picture& p) {
    // The board's colour comes out near red 51 and green 153, the strip's at 255 and 0, so these
    // limits tell them apart with room to spare.
    size_t i = (static_cast<size_t>(at.y) * p.width + static_cast<size_t>(at.x)) * 4;
    return p.rgba[i] > 200 && p.rgba[i + 1] < 50;
  };
  ASSERT_TRUE(red(b.fe->renderer().ReadPixels().value())) << "the banner shows before";

  // Drops the calls made while the banner was first put up, so the list compared below holds just
  // what follows the press.
  network->calls.clear();
  b.shoot();
  auto shot = Assets::DecodePicture(Bytes(b.file(0)));
  ASSERT_TRUE(shot);
  EXPECT_FALSE(red(*shot)) << "no banner in the picture";
  EXPECT_EQ(network->calls,
            (std::vector<std::string>{"ShowBanner(top)", "HideBanner", "ShowBanner(top)"}));
  EXPECT_TRUE(red(b.fe->renderer().ReadPixels().value())) << "the banner is back after";
}
