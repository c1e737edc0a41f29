// pack-check: tells a picture pack's author which shadows a child would mix up.
//
//   pack-check assets                          every pack of assets/Configs/PacksList.json
//   pack-check assets/Textures/Items/ItemsSea  one pack folder
//   pack-check -v ...                          every pair and every outline with its figure
//
// Exit status 0 when every pack passes, 1 when one does not, 2 on a wrong call.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "shell/PackFolders.h"
#include "tools/pack-check/silhouettes.h"

namespace fs = std::filesystem;
using namespace silhouettes;

namespace {

// A board shows up to six pictures of its pack at once (for a child of five).
constexpr std::size_t kBoardItems = 6;

std::string Figure(double v) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

// Prints what a pack's author needs to mend; true when nothing.
bool CheckPack(const std::string& name, const std::string& folder, bool verbose) {
  Pack pack = LoadPack(folder);
  silhouettes::Report r = Check(pack.shapes);
  bool ok = r.ok() && pack.unreadable.empty() && pack.shapes.size() >= kBoardItems;
  std::cout << name << ": " << pack.shapes.size() << " pictures, " << (ok ? "ok" : "NOT OK")
            << "\n";
  if (pack.shapes.size() < kBoardItems)
    std::cout << "  a board shows " << kBoardItems << " pictures; " << folder << " has "
              << pack.shapes.size() << " (.png, .jpg or .jpeg)\n";
  for (auto& file : pack.unreadable)
    std::cout << "  cannot be read (or shows nothing): " << file << "\n";
  for (auto& p : r.tooAlike)
    std::cout << "  too alike: " << p.a << " and " << p.b << " overlap " << Figure(p.overlap)
              << " (at most " << Figure(kMaxOverlap) << ")\n";
  for (auto& o : r.featureless)
    std::cout << "  a blob, nothing to recognise: " << o.name << " differs " << Figure(o.deviation)
              << " from an ellipse (at least " << Figure(kMinEllipseDeviation) << ")\n";
  if (verbose) {
    for (auto& p : r.pairs)
      std::cout << "    " << Figure(p.overlap) << "  " << p.a << " / " << p.b << "\n";
    for (auto& o : r.outlines)
      std::cout << "    outline " << Figure(o.deviation) << "  " << o.name << "\n";
  } else if (ok && !r.pairs.empty()) {
    std::cout << "  most alike " << r.pairs.front().a << " / " << r.pairs.front().b << " "
              << Figure(r.pairs.front().overlap) << ", roundest " << r.outlines.front().name << " "
              << Figure(r.outlines.front().deviation) << "\n";
  }
  return ok;
}

}  // namespace

int Run(int argc, char** argv) {
  bool verbose = false;
  std::vector<std::string> targets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-v")
      verbose = true;
    else if (a == "-h" || a == "--help") {
      std::cout << "usage: pack-check [-v] ASSETS_DIR | PACK_FOLDER ...\n";
      return 0;
    } else
      targets.push_back(a);
  }
  if (targets.empty()) {
    std::cerr << "usage: pack-check [-v] ASSETS_DIR | PACK_FOLDER ...\n";
    return 2;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  bool ok = true;
  for (auto& target : targets) {
    fs::path list = fs::path(target) / "Configs/PacksList.json";
    if (!fs::is_regular_file(list)) {
      if (!fs::is_directory(target)) {
        std::cerr << "pack-check: no folder " << target << "\n";
        return 2;
      }
      ok = CheckPack(fs::path(target).filename().string(), target, verbose) && ok;
      continue;
    }
    // An assets folder: every pack its pack list names.
    nlohmann::json packs;
    try {
      packs = nlohmann::json::parse(std::ifstream(list));
      for (auto& entry : packs.at("list")) {
        std::string name = entry.at("PackName").get<std::string>();
        ok = CheckPack(name, (fs::path(target) / PackFolders::Items(name)).string(), verbose) && ok;
      }
    } catch (const std::exception& e) {
      std::cerr << "pack-check: cannot read " << list.string() << ": " << e.what() << "\n";
      return 2;
    }
  }
  IMG_Quit();
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  // A file system that fails under the check (a folder gone, a name it cannot take) is told,
  // not left to end the run as an uncaught exception.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "pack-check: " << e.what() << "\n";
    return 2;
  }
}
