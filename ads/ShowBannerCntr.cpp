/*
 * Matches the CoverBanner(true) of enabling with a CoverBanner(false) on disabling.
 */
#include "ads/ShowBannerCntr.h"

#include "ads/AdsController.h"

using namespace Velmora::Ads;

void ShowBannerCntr::OnEnable() {
  AdsController::CoverBanner(true);
}

void ShowBannerCntr::OnDisable() {
  AdsController::CoverBanner(false);
}
