// One banner slot of a network that keeps a banner view per position: the view, and whether
// it can be shown (no value while its load is in flight, false after its last load failed).
//
//   std::map<BannerPos, BannerViewGroup<BannerView>> _banners;
//   _banners.emplace(BannerPos::top, BannerViewGroup<BannerView>(view, std::nullopt));
#pragma once
#include <memory>
#include <optional>
#include <utility>

namespace Velmora::Ads {

template <class BannerView>
struct BannerViewGroup {
  std::shared_ptr<BannerView> _bannerView;  // the SDK's view; owned by the adapter
  std::optional<bool> isLoaded;

  BannerViewGroup(std::shared_ptr<BannerView> bannerView, std::optional<bool> loaded)
      : _bannerView(std::move(bannerView)), isLoaded(loaded) {}
};

}  // namespace Velmora::Ads
