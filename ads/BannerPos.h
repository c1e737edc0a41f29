// Where a network banner sits. The mediation only ever asks for the top; the bottom is there
// for networks that offer it.
#pragma once

namespace Velmora::Ads {

enum class BannerPos { top = 0, bottom = 1 };

}  // namespace Velmora::Ads
