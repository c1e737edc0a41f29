// The promotion cache: slots as files and links, the disable flag, and the picture list.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/prefs.h"
#include "promo/MoreGameSave.h"
#include "promo/MoreGameShowState.h"
#include "promo/MoreGamesController.h"
#include "tests/game_steps.h"
#include "tests/promo_steps.h"

using namespace engine;
using namespace MoreGames;
using namespace promo_test;
namespace fs = std::filesystem;

namespace {
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

TEST(PromoCache, SavedSlotsComeBackAndUnreadableOnesAreDroppedAtTheNextStart) {
  DataDir dir;
  {
    Harness game({.dataDir = dir.path});
    RunToMenu(game);
    EXPECT_EQ(MoreGameSave::SavedUrls(), "smallBanner=&Interstitial=&image=");
    MoreGameSave::SaveBanner(MoreGameSave::keyBanner, Png(64, 10), "https://example.org/b&c");
    MoreGameSave::SaveBanner(MoreGameSave::keyMoreGame, Png(8, 8), "https://example.org/eight");
    MoreGameSave::SaveBanner(MoreGameSave::keyInterstitial, {1, 2, 3}, "https://example.org/junk");
    EXPECT_EQ(MoreGameSave::SavedUrls(),
              "smallBanner=https://example.org/b%26amp;c&Interstitial=https://example.org/junk"
              "&image=https://example.org/eight");
    EXPECT_TRUE(MoreGameSave::IsExist(MoreGameSave::keyBanner));
    EXPECT_FALSE(fs::exists(dir.path + "/mg_topBanner.part"));
  }
  // The next start: the banner is published; the 8 × 8 picture and the bytes that are no
  // picture count as none and their slots are cleared, so the next request reports them empty.
  Harness game({.dataDir = dir.path});
  RunToMenu(game);
  ASSERT_TRUE(RunUntilReal(game, [] { return MoreGamesController::IsLoadedFromMemory; }));
  ASSERT_TRUE(MoreGamesController::ourBanner);
  EXPECT_EQ(MoreGamesController::ourBanner->width, 64);
  EXPECT_EQ(MoreGamesController::ourBanerUrl, "https://example.org/b&c");
  EXPECT_FALSE(MoreGamesController::Sprite);
  EXPECT_FALSE(MoreGamesController::ourInterstitial);
  EXPECT_EQ(MoreGameSave::SavedUrls(),
            "smallBanner=https://example.org/b%26amp;c&Interstitial=&image=");
  EXPECT_FALSE(fs::exists(dir.path + "/mg_moreGame"));
  EXPECT_FALSE(fs::exists(dir.path + "/mg_interstitial"));
}

TEST(PromoCache, ALinkWithoutItsFileGivesNoPictureButTheLinkAndAFailedWriteKeepsTheOldPicture) {
  Harness game;
  RunToMenu(game);
  PlayerPrefs::SetString(MoreGameSave::keyMoreGame, "https://example.org/only-link");
  PictureRef got = Assets::DecodePicture(Png(2, 2));
  std::string link;
  auto& holder = GameObject::Create("Reader");
  holder.AddComponent<Component>();
  auto* reader = holder.components()[0].get();
  reader->StartCoroutine(
      MoreGameSave::GetBannerAsync(MoreGameSave::keyMoreGame, [&](PictureRef p, std::string url) {
        got = p;
        link = url;
      }));
  EXPECT_FALSE(got);
  EXPECT_EQ(link, "https://example.org/only-link");

  // A picture that cannot be written (its temporary name is taken by a folder): logged, the
  // link dropped so the slot reads as not cached, the earlier picture left whole.
  WriteFile(game.dataDir() + "/mg_topBanner", Png(64, 10));
  PlayerPrefs::SetString(MoreGameSave::keyBanner, "https://example.org/old");
  fs::create_directory(game.dataDir() + "/mg_topBanner.part");
  MoreGameSave::SaveBanner(MoreGameSave::keyBanner, Png(80, 10), "https://example.org/new");
  EXPECT_EQ(Logged(game, "Err: not save banner mg_topBanner"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey(MoreGameSave::keyBanner));
  std::string url;
  auto kept = MoreGameSave::GetBanner(MoreGameSave::keyBanner, url);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width, 64);
}

// A kill between any two steps of a save must leave either the old slot or no slot, never a
// new picture with the old link: the order the data folder sees is the link removed, the
// picture written under a temporary name and renamed, the link stored.
TEST(PromoCache, ASaveRemovesTheLinkWritesAndRenamesThePictureThenStoresTheLink) {
  Harness game;
  RunToMenu(game);
  PlayerPrefs::SetString(MoreGameSave::keyBanner, "https://example.org/old");
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, game.dataDir().c_str(),
                              IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_DELETE),
            0);
  MoreGameSave::SaveBanner(MoreGameSave::keyBanner, Png(80, 10), "https://example.org/new");
  // Each event named by what it touched; a run of events on one thing counts once.
  std::vector<std::string> seen;
  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      auto* e = reinterpret_cast<inotify_event*>(at);
      std::string name = e->len ? e->name : "";
      std::string what = name.rfind("prefs.sqlite", 0) == 0                  ? "store"
                         : name == "mg_topBanner.part"                       ? "temporary picture"
                         : name == "mg_topBanner" && (e->mask & IN_MOVED_TO) ? "picture renamed"
                                                                             : "other: " + name;
      if (seen.empty() || seen.back() != what) seen.push_back(what);
      at += sizeof(inotify_event) + e->len;
    }
  }
  close(watch);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"store", "temporary picture", "picture renamed", "store"}));
  EXPECT_EQ(PlayerPrefs::GetString(MoreGameSave::keyBanner), "https://example.org/new");
  std::string url;
  auto saved = MoreGameSave::GetBanner(MoreGameSave::keyBanner, url);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->width, 80);
  EXPECT_EQ(url, "https://example.org/new");
}

TEST(PromoCache, TheDisableFlagIsTheKeyAloneAndIsReadOncePerRun) {
  Harness game;
  RunToMenu(game);
  MoreGameShowState::SetState(false);
  EXPECT_FALSE(PlayerPrefs::HasKey("disableMoreGameState"));
  MoreGameShowState::SetState(true);
  MoreGameShowState::SetState(true);
  EXPECT_EQ(PlayerPrefs::GetInt("disableMoreGameState", -1), 1);
  // Stored as 0 by anything else: still disabled, since only the key counts.
  PlayerPrefs::SetInt("disableMoreGameState", 0);
  MoreGameShowState::Reset();
  EXPECT_TRUE(MoreGameShowState::NeedDisable());
  PlayerPrefs::DeleteKey("disableMoreGameState");
  EXPECT_TRUE(MoreGameShowState::NeedDisable());  // read once per run
}

TEST(PromoCache, ThePictureListKeepsTheLastThreeNewestFirst) {
  Harness game;
  RunToMenu(game);
  using Data = MoreGamesQueue::SaveData::Data;
  auto& list = MoreGameSave::MoregameImgQueue().Data();
  int raised = 0;
  MoreGamesQueue::OnAddNewImg.Add([&](const Data&) { ++raised; });
  for (const char* link : {"https://a", "https://b", "https://c"})
    MoreGameSave::SaveMoreGameImg(Png(4, 4), std::string("name ") + link, link);
  EXPECT_TRUE(fs::exists(game.dataDir() + "/" + MoreGameSave::MoreGameImgName("https://a")));
  // A fourth pushes the first out, with its picture.
  MoreGameSave::SaveMoreGameImg(Png(4, 4), "name d", "https://d");
  EXPECT_FALSE(fs::exists(game.dataDir() + "/" + MoreGameSave::MoreGameImgName("https://a")));
  EXPECT_EQ(list.Apps()[0].url, "https://d");
  EXPECT_EQ(list.Apps()[2].url, "https://b");
  // Already first under another name: nothing changes, no callback.
  EXPECT_TRUE(list.AddNew("other", "https://d").url.empty());
  EXPECT_EQ(list.Apps()[0].nameApp, "name d");
  // Further down: moves to the front, nothing leaves.
  EXPECT_TRUE(list.AddNew("again", "https://b").url.empty());
  EXPECT_EQ(list.Apps()[0].url, "https://b");
  EXPECT_EQ(list.Apps()[1].url, "https://d");
  EXPECT_EQ(list.Apps()[2].url, "https://c");
  EXPECT_EQ(raised, 5);
  EXPECT_EQ(
      PlayerPrefs::GetString("moreGameImgQueue"),
      R"({"apps":[{"url":"https://b","nameApp":"again"},{"url":"https://d","nameApp":"name d"},)"
      R"({"url":"https://c","nameApp":"name https://c"}]})");
  MoreGamesQueue::OnAddNewImg.Clear();
}

TEST(PromoCache, AStoredListOfAnotherLengthIsCutOrPadded) {
  struct Case {
    const char* stored;
    std::vector<std::string> urls;
  } cases[] = {
      {R"({"apps":[{"url":"https://x","nameApp":"X"}]})", {"https://x", "", ""}},
      {R"({"apps":[{"url":"1"},{"url":"2"},{"url":"3"},{"url":"4"},{"url":"5"}]})",
       {"1", "2", "3"}},
      {R"({"apps":[]})", {"", "", ""}},
      {R"({"apps":[7, {"url":8}, {"nameApp":"n"}]})", {"", "", ""}},
      {"not json", {"", "", ""}},
  };
  Harness game;
  RunToMenu(game);
  for (auto& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetString("moreGameImgQueue", c.stored);
    MoreGameSave::Reset();
    auto& apps = MoreGameSave::MoregameImgQueue().Data().Apps();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(apps[i].url, c.urls[i]);
    MoreGameSave::MoregameImgQueue().Data().AddNew("n", "https://new");  // no crash either
  }
}
