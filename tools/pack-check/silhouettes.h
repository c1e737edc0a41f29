// How well a child can tell a pack's shadows apart. On the board every picture is shown as a
// flat one-colour shadow, scaled so its longest side is the same for every picture: what is
// left to tell two shadows apart is their outline. Two measures, both on the picture's opaque
// pixels:
//
// - Overlap: the two shadows scaled to the same box (proportions kept, as on the board) and
//   slid over each other to where they cover each other best; the share of their combined area
//   that both cover (intersection over union). Two pictures overlapping more than kMaxOverlap
//   are too alike.
// - Ellipse deviation: the share of a shadow's area that differs from the ellipse with the
//   same area, centre and spread (second moments). A shadow deviating less than
//   kMinEllipseDeviation is a blob: a lemon, a ball, a shell, nothing to recognise.
//
//   auto pack = silhouettes::LoadPack("assets/Textures/Items/ItemsSea");
//   silhouettes::Report report = silhouettes::Check(pack.shapes);
//   for (auto& pair : report.tooAlike) std::cout << pair.a << " / " << pair.b << "\n";
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace silhouettes {

/// Above this best-aligned overlap two shadows are too alike. The pairs children mix up in
/// the packs (a fish and a blowfish, a lion and an elephant, a bus and a fire engine) overlap
/// 0.73 to 0.8, and even at 0.58 a child of three took blueberries for grapes and an
/// ankylosaurus for a stegosaurus; at 0.5 half of the pair's combined outline belongs to one
/// of them only, a tail, a trunk, a ladder a child's eye finds at once.
constexpr double kMaxOverlap = 0.5;
/// Below this ellipse deviation a shadow is a featureless blob. A disc or an egg deviates under
/// 0.05, a square with rounded corners (a bus's body, a lion's mane) 0.145, a sharp square
/// 0.18, a triangle 0.37: a shadow needs at least about a square's corners of outline to
/// say what it is. An apple, a tropical fish or a lion's face fall under it.
constexpr double kMinEllipseDeviation = 0.15;

/// Where a picture is opaque (alpha of at least half), row by row.
struct Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> on;  // width × height, 1 where opaque
  bool at(int x, int y) const { return on[static_cast<size_t>(y) * width + x] != 0; }
};
/// The mask of an RGBA picture (8 bits a channel, top row first).
Mask FromRgba(const std::uint8_t* rgba, int width, int height);

/// Best-aligned overlap (intersection over union, 0 .. 1) of two shadows scaled to one box.
double Overlap(const Mask& a, const Mask& b);
/// Share of the shadow's area that differs from its ellipse of the same moments (0 .. 2).
double EllipseDeviation(const Mask& m);

struct Shape {
  std::string name;  // the picture's file name without extension
  Mask mask;
};
struct Pair {
  std::string a, b;
  double overlap;
};
struct Outline {
  std::string name;
  double deviation;
};
struct Report {
  std::vector<Pair> pairs;           // every pair of the pack, most alike first
  std::vector<Outline> outlines;     // every shadow, the most blob-like first
  std::vector<Pair> tooAlike;        // pairs above kMaxOverlap
  std::vector<Outline> featureless;  // shadows below kMinEllipseDeviation
  bool ok() const { return tooAlike.empty() && featureless.empty(); }
};
Report Check(const std::vector<Shape>& shapes);

struct Pack {
  std::vector<Shape> shapes;
  std::vector<std::string> unreadable;  // picture files that do not decode, or show nothing
};
/// Reads a pack folder's pictures (.png, .jpg, .jpeg; other files are not pictures).
Pack LoadPack(const std::string& folder);

}  // namespace silhouettes
