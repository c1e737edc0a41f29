// A web page's picture packs: each is a file of its own that the page fetches after the start
// (platform/web/pre.js keeps the queue and writes what arrives into the page's file system).
#include <emscripten.h>

#include <string>

#include "platform/assets.h"
#include "platform/browser.h"
#include "platform/core/detail.h"

namespace engine {

Assets::PackArrival Assets::PackState(std::string_view pack) {
  std::string name(pack);
  int state = EM_ASM_INT({ return Module.smPacks ? Module.smPacks.state(UTF8ToString($0)) : 0; },
                         name.c_str());
  switch (state) {
    case 0:
      return PackArrival::Here;
    case 2:
      return PackArrival::Failed;
    case 3:
      return PackArrival::Refused;
    default:
      return PackArrival::Coming;
  }
}

void Assets::FetchPack(std::string_view pack) {
  std::string name(pack);
  EM_ASM(
      {
        if (Module.smPacks) Module.smPacks.fetchNow(UTF8ToString($0));
      },
      name.c_str());
}

void Assets::FetchPacksInBackground() {
  EM_ASM({
    if (Module.smPacks) Module.smPacks.fetchAll();
  });
}

}  // namespace engine

extern "C" {
// A pack's files are in the file system now: folders are listed afresh, and a resting frame
// loop wakes for the card that waits for it.
EMSCRIPTEN_KEEPALIVE void sm_pack_arrived() {
  engine::detail::ForgetListings();
  engine::Browser::Wake();
}
}
