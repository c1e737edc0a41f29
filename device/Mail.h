// Mail: the feedback mail to the support address, with a block of device facts in the body,
// handed to the mail client as a "mailto:" link. The address and the build number come from
// the asset "Mail" ({"mail":…,"currentBundleVersion":…}).
//
//   Mail::Send();     // opens mailto:support@…?subject=About%20ShadowMatch&body=…
#pragma once
#include <string>

class Mail {
 public:
  static constexpr const char* Path_to_Asset = "Mail";

  std::string mail = "support@example.com";  // the support address (the asset's wins)
  int currentBundleVersion = 0;

  /// Composes the mail and opens it; nothing without the "Mail" asset.
  static void Send();
  /// The link Send opens: subject and body each escaped whole, so any text in them (a "=",
  /// "&", "?" or brace of a translation) reaches the mail client as written.
  static std::string Link(const Mail& asset);
  /// The body: hyphen lines around the device facts, the two translated texts as they are.
  static std::string Body(int currentBundleVersion);
  /// `url` with each "key=value" piece of its query escaped; pieces that are not exactly one
  /// "=" are dropped, and a second "?" cuts the query there.
  static std::string SmartEscapeURL(const std::string& url);
  static void SaveCurrentVersion() {}
};
