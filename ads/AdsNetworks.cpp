#include "ads/AdsNetworks.h"

namespace Velmora::Ads {

const std::vector<AdsNetwork>& AdsNetworks() {
  static const std::vector<AdsNetwork> table = {};
  return table;
}

}  // namespace Velmora::Ads
