// The networks the mediation can make adapters for: a name of the network order (a text form
// of Ads) and the factory that builds its adapter from the ad configuration. Adding a network
// is one line in AdsNetworks.cpp.
#pragma once
#include <vector>

#include "ads/AdsController.h"

namespace Velmora::Ads {

struct AdsNetwork {
  Ads name;
  AdsController::Factory make;
};

const std::vector<AdsNetwork>& AdsNetworks();

}  // namespace Velmora::Ads
