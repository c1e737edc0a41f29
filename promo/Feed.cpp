/*
 * Turns a feed body into a Feed value and applies nothing itself. Parse reads the keys in the
 * order of Step, and the first element of a wrong type ends the reading: endsAt names that step,
 * failure says why, and what earlier steps read is kept. A missing key is no failure; its step is
 * simply passed.
 */
#include "promo/Feed.h"

#include <algorithm>
#include <limits>

#include "platform/plist.h"
#include "platform/web.h"

using namespace engine;

namespace MoreGames {

namespace {
// Reads one promotion; false (with a reason) when an element has the wrong type or the picture
// is not Base64, which ends the feed there.
bool ReadPromotion(const PlistValue& root, const char* pictureKey, const char* linkKey,
                   Feed::Promotion& out, std::string& failure) {
  const PlistValue* picture = root.Find(pictureKey);
  // Without a picture the promotion stays absent and its link is not even looked at.
  if (!picture) return true;
  if (!picture->IsString()) {
    failure = std::string(pictureKey) + " is not a string";
    return false;
  }
  auto bytes = Base64::Decode(picture->string);
  if (!bytes) {
    failure = std::string(pictureKey) + " is not Base64";
    return false;
  }
  if (const PlistValue* link = root.Find(linkKey)) {
    if (!link->IsString()) {
      failure = std::string(linkKey) + " is not a string";
      return false;
    }
    out.link = link->string;
  }
  // Set only after picture and link have passed their checks, so a promotion that stopped the feed
  // still reads as absent.
  out.present = true;
  out.bytes = std::move(*bytes);
  // Decoded from out.bytes, because the line above has moved the data there. The result is not
  // tested: bytes that are no picture do not end the feed.
  out.picture = Assets::DecodePicture(out.bytes);
  return true;
}
}  // namespace

Feed Feed::Parse(std::string_view body) {
  Feed feed;
  // Marks the feed with the step that failed and returns a copy of everything read so far.
  auto stop = [&](Step at, std::string why) {
    feed.endsAt = at;
    feed.failure = std::move(why);
    return feed;
  };
  std::string error;
  auto root = PropertyList::FromXml(body, error);
  if (!root) return stop(Step::Parse, error);
  if (!root->IsDict()) return stop(Step::Parse, "the property list's root is not a dictionary");

  if (const PlistValue* f = root->Find("ImageInterstitialFrequency")) {
    if (!f->IsInteger())
      return stop(Step::Frequency, "ImageInterstitialFrequency is not an integer");
    feed.frequency = f->integer;
  }
  if (!ReadPromotion(*root, "image", "actionUrl", feed.image, error))
    return stop(Step::Image, error);
  if (!ReadPromotion(*root, "imageSmall", "actionUrlSmall", feed.imageSmall, error))
    return stop(Step::ImageSmall, error);
  if (!ReadPromotion(*root, "imageInterstitial", "actionUrlInterstitial", feed.imageInterstitial,
                     error))
    return stop(Step::ImageInterstitial, error);
  if (const PlistValue* extra = root->Find("ExtraData")) {
    if (!extra->IsDict()) return stop(Step::ExtraData, "ExtraData is not a dictionary");
    feed.hasExtraData = true;
    if (const PlistValue* disable = extra->Find("DisableMoreGame")) {
      if (!disable->IsString()) return stop(Step::ExtraData, "DisableMoreGame is not a string");
      feed.disableMoreGame = disable->string;
    }
  }
  if (const PlistValue* order = root->Find("AdsPriority")) {
    if (!order->IsArray()) return stop(Step::AdsPriority, "AdsPriority is not an array");
    // Collected aside, so that a non-string halfway through leaves adsPriority unset and not half
    // filled.
    std::vector<std::string> names;
    for (auto& e : order->array) {
      if (!e.IsString()) return stop(Step::AdsPriority, "AdsPriority holds a non-string");
      names.push_back(e.string);
    }
    feed.adsPriority = std::move(names);
  }
  return feed;
}

float Feed::PacingSeconds(std::int64_t value) {
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  std::int64_t seconds = value;
  // 5 becomes 300 and 59 becomes 3540, but 60 stays 60; zero and negative values count as minutes
  // too, so -1 gives -60. Values below -kLimit are caught before the multiplication, which could
  // overflow for them.
  if (value <= 59) seconds = value < -kLimit ? -kLimit : std::max(value * 60, -kLimit);
  return static_cast<float>(std::clamp(seconds, -kLimit, kLimit));
}

}  // namespace MoreGames
