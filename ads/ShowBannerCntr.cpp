#include "ads/ShowBannerCntr.h"

#include "ads/AdsController.h"
#include "shell/GlobalController.h"

using namespace Velmora::Ads;

void ShowBannerCntr::OnEnable() {
  if (auto* gc = GlobalController::current.get()) gc->HideBanner();
}

void ShowBannerCntr::OnDisable() {
  if (!AdsController::IsExistBanner(Ads::AdMob, BannerPos::top)) return;
  if (auto* gc = GlobalController::current.get()) gc->ShowBanner();
}
