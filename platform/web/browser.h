// What the browser build's backends ask of the page (platform/web/browser.cpp); only
// platform sources include this.
#pragma once
#include <string>

namespace engine::web {

/// Copies the data dir to IndexedDB in the background, so it outlives the page.
void PersistDataDir();

}  // namespace engine::web
