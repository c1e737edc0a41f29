// What the browser build's backends ask of the page (platform/web/browser.cpp); only
// platform sources include this.
#pragma once
#include <string>

namespace engine::web {

/// Opens the link in a new tab (a page cannot start a program).
bool OpenInNewTab(const std::string& url);
/// Hands the file to the browser as a download (a page has no folders of the user's).
void OfferDownload(const std::string& path, const std::string& mimeType);
/// Copies the data dir to IndexedDB in the background, so it outlives the page.
void PersistDataDir();
/// Whether the browser believes it is online.
bool Online();
/// The page's prefers-reduced-motion.
bool PrefersReducedMotion();

}  // namespace engine::web
