/*
 * Builds a feedback mail as a link and opens it. Send loads and parses the asset, Link adds the
 * subject and takes the text from Body, and the device layer opens the result. SmartEscapeURL
 * stands apart from that path and escapes the query of a ready-made URL piece by piece.
 */
#include "device/Mail.h"

#include <vector>

#include "device/AppExtension.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/json.h"
#include "platform/url.h"
#include "shell/Extension.h"

using namespace engine;

JSON_RECORD(Mail, mail, currentBundleVersion)

namespace {
// Starts with one empty piece, so the result is never empty and empty pieces are kept: "a=" gives
// "a" and "".
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == sep)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::string PlatformName() {
  switch (Device::platform()) {
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhonePlayer:
      return "IPhonePlayer";
    case RuntimePlatform::LinuxPlayer:
      // Leaves the switch for the shared return below, which also serves platforms not listed.
      break;
  }
  return "LinuxPlayer";
}
}  // namespace

std::string Mail::Body(int bundleVersion) {
  const std::string line = "---------------------------------------";
  std::string appName = AppExtension::identifier();
  // Keeps what follows the last dot: "org.shadowmatch.ShadowMatch" becomes "ShadowMatch". An
  // identifier without a dot is used whole.
  if (auto dot = appName.rfind('.'); dot != std::string::npos) appName = appName.substr(dot + 1);
  // The facts fill the game's own lines only; the translations are put in as written.
  const std::string facts =
      "\nappName:" + appName + "\nPlatform:" + PlatformName() + "\nVersion:" + Device::version() +
      "\nBundleVersion:" + std::to_string(bundleVersion) + "\nModel:" + Device::deviceModel() +
      "\nOperation system:" + Device::operatingSystem() +
      "\nMemorySize:" + std::to_string(Device::systemMemorySize()) + "\n" + line + "\n";
  return "\n" + line + "\n" + Extension::Localize("dontRemove") + facts +
         Extension::Localize("enterMessage") + ":\n";
}

std::string Mail::Link(const Mail& asset) {
  std::string appName = AppExtension::identifier();
  if (auto dot = appName.rfind('.'); dot != std::string::npos) appName = appName.substr(dot + 1);
  // The address goes in as it stands. Subject and body are escaped separately, which keeps the "?"
  // and "&" between them as separators.
  return "mailto:" + asset.mail + "?subject=" + Url::Escape("About " + appName) +
         "&body=" + Url::Escape(Body(asset.currentBundleVersion));
}

void Mail::Send() {
  auto text = Assets::LoadText(Path_to_Asset);
  if (!text) return;
  auto asset = Json::FromJson<Mail>(*text);
  // An asset that is absent or does not parse ends the call without a message.
  if (!asset) return;
  Device::OpenURL(Link(*asset));
}

std::string Mail::SmartEscapeURL(const std::string& url) {
  auto parts = Split(url, '?');
  if (parts.size() == 1) return url;
  auto pieces = Split(parts[1], '&');
  std::string query;
  for (size_t i = 0; i < pieces.size(); ++i) {
    auto kv = Split(pieces[i], '=');
    // In "a=1&b=2=3&c=4" the middle piece splits into three and is skipped, leaving "a=1&c=4".
    if (kv.size() != 2) continue;
    query += Url::Escape(kv[0]) + "=" + Url::Escape(kv[1]);
    if (i + 1 < pieces.size()) query += "&";
  }
  return parts[0] + "?" + query;
}
