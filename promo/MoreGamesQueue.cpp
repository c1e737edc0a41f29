#include "promo/MoreGamesQueue.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/prefs.h"

using namespace engine;

namespace MoreGames {

namespace {
std::string Member(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}
}  // namespace

void MoreGamesQueue::SaveData::Load() {
  std::string text = PlayerPrefs::GetString(playerPrefsName);
  if (text.empty()) return;
  auto j = nlohmann::json::parse(text, nullptr, false);
  auto list = j.is_object() ? j.find("apps") : j.end();
  if (!j.is_object() || list == j.end() || !list->is_array()) {
    Debug::LogError("moreGameImgQueue is not a list of apps; starting an empty one");
    return;
  }
  // Anything but three entries (another version, a hand edit) is cut or padded to three.
  apps = {};
  for (size_t i = 0; i < apps.size() && i < list->size(); ++i) {
    const auto& e = (*list)[i];
    if (e.is_object()) apps[i] = Data(Member(e, "nameApp"), Member(e, "url"));
  }
}

void MoreGamesQueue::SaveData::Save() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (auto& a : apps) list.push_back({{"url", a.url}, {"nameApp", a.nameApp}});
  PlayerPrefs::SetString(playerPrefsName, nlohmann::ordered_json{{"apps", list}}.dump());
}

// Already first: nothing changes (not even the name). Further down: it moves up to first and
// nothing leaves. Not there: everything moves down one and the oldest leaves.
MoreGamesQueue::SaveData::Data MoreGamesQueue::SaveData::AddNew(const std::string& nameApp,
                                                                const std::string& url) {
  size_t found = apps.size();
  for (size_t i = 0; i < apps.size(); ++i)
    if (apps[i].url == url) {
      found = i;
      break;
    }
  if (found == 0) return {};
  Data evicted;
  size_t last = found;
  if (found == apps.size()) {
    evicted = apps.back();
    last = apps.size() - 1;
  }
  for (size_t i = last; i > 0; --i) apps[i] = apps[i - 1];
  apps[0] = Data(nameApp, url);
  Save();
  if (!OnAddNewImg.Empty()) OnAddNewImg.Invoke(apps[0]);
  return evicted;
}

}  // namespace MoreGames
