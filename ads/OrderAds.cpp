#include "ads/OrderAds.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/prefs.h"

using namespace engine;

namespace Velmora::Ads {

PerRun<SharedMulticast<const std::vector<std::string>&>> OrderAds::OnChangeOrder;

void OrderAds::Save(const std::vector<std::string>& orderAds) {
  nlohmann::json j;
  j["list"] = orderAds;
  // A name from the feed may be any bytes: one that is not UTF-8 is stored with U+FFFD (no
  // network has such a name) rather than failing the whole order.
  PlayerPrefs::SetString(ORDER_NAME,
                         j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  OnChangeOrder->Invoke(orderAds);
}

bool OrderAds::Load(std::vector<std::string>& order) {
  if (!PlayerPrefs::HasKey(ORDER_NAME)) return false;
  const std::string text = PlayerPrefs::GetString(ORDER_NAME);
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_discarded() && j.is_object()) {
    auto it = j.find("list");
    if (it != j.end() && it->is_array()) {
      std::vector<std::string> names;
      bool allText = true;
      for (auto& e : *it) {
        if (!e.is_string()) {
          allText = false;
          break;
        }
        names.push_back(e.get<std::string>());
      }
      if (allText) {
        order = std::move(names);
        return true;
      }
    }
  }
  Debug::LogError("ADS! The stored \"OrderAds\" is unreadable: " + text);
  return false;
}

}  // namespace Velmora::Ads
