/*
 * Reads three outward links from one JSON text asset at the first call and hands out the same copy
 * afterwards.
 */
#include "shell/Links.h"

#include <optional>

#include "platform/assets.h"
#include "platform/per_run.h"
#include "shell/JsonHelper.h"

namespace {
engine::PerRun<std::optional<Links>> g_links;
}

Links Links::Parse(std::string_view text) {
  auto field = [&](std::string_view key) { return JsonHelper::getJsonString(text, key, Path); };
  return {field("PrivacyPolicyUrl"), field("PromotionServerUrl"), field("MoreGamesUrl")};
}

const Links& Links::Read() {
  auto& links = *g_links;
  if (!links) {
    auto text = engine::Assets::LoadText(Path);
    // A failed load is stored too, so it is not tried again.
    links = text ? Parse(*text) : Links{};
  }
  return *links;
}
