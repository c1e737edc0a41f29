// The last three more-games links (with the promoted application's name), newest first, kept
// in the preference "moreGameImgQueue" as {"apps":[{"url":…,"nameApp":…}, ×3]}.
//
//   MoreGamesQueue queue;                        // three empty entries, then Load()
//   auto evicted = queue.Data().AddNew("Zoo", "https://example.org/zoo");
//   if (!evicted.url.empty()) DropPictureOf(evicted.url);
#pragma once
#include <array>
#include <string>

#include "platform/callback.h"

namespace MoreGames {

class MoreGamesQueue {
 public:
  class SaveData {
   public:
    struct Data {
      std::string url;
      std::string nameApp;
      Data() = default;
      Data(std::string name, std::string link) : url(std::move(link)), nameApp(std::move(name)) {}
    };
    static constexpr int MAX_COUNT_URLS = 3;
    std::string playerPrefsName = "moreGameImgQueue";

    std::array<Data, MAX_COUNT_URLS>& Apps() { return apps; }
    /// Reads the preference; a missing or unreadable one keeps the entries as they are, and a
    /// stored list of another length is cut or padded to three.
    void Load();
    void Save() const;
    Data LastUrl() const { return apps[0]; }
    /// Puts the link first (see the list's rules in the .cpp); returns the entry that left the
    /// list, or an empty one.
    Data AddNew(const std::string& nameApp, const std::string& url);

   private:
    std::array<Data, MAX_COUNT_URLS> apps;
  };

  /// Raised with each record that joins the list (only when someone listens).
  static inline engine::Multicast<const SaveData::Data&> OnAddNewImg;

  MoreGamesQueue() { _saveData.Load(); }
  SaveData& Data() { return _saveData; }

 private:
  SaveData _saveData;
};

}  // namespace MoreGames
