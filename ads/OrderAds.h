// OrderAds: the network order kept in the preference "OrderAds" as {"list":["AdMob",…]}, and
// the notification of a new order. Subscribing and raising are safe from any thread; the
// subscriber decides where its work runs.
//
//   OrderAds::Save({"Our", "AdMob"});          // stored, then OnChangeOrder raised
//   std::vector<std::string> order;
//   if (OrderAds::Load(order)) ...             // false: none stored, or unreadable (logged)
#pragma once
#include <string>
#include <vector>

#include "platform/callback.h"
#include "platform/per_run.h"

namespace Velmora::Ads {

class OrderAds {
 public:
  static constexpr const char* ORDER_NAME = "OrderAds";
  struct Wrapper {
    std::vector<std::string> list;
    explicit Wrapper(std::vector<std::string> l = {}) : list(std::move(l)) {}
  };

  static engine::PerRun<engine::SharedMulticast<const std::vector<std::string>&>> OnChangeOrder;

  /// Stores the order and then raises OnChangeOrder with it.
  static void Save(const std::vector<std::string>& orderAds);
  /// The stored order: false when there is none or its text is not the JSON above (logged).
  static bool Load(std::vector<std::string>& order);
};

}  // namespace Velmora::Ads
