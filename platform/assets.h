// Asset lookup under the assets root, by path without extension ("Textures/UI/Next"; .png .jpg
// .ogg .flac .wav .json .txt .csv .ttf .otf are tried in turn); a path
// that names a folder lists its files sorted by name. ".." and absolute paths are refused with
// a logged error. Decoded pictures are cached, so a picture is decoded once and shared.
//
//   auto bg = Assets::LoadAllPictures("Textures/Backgrounds/BackgroundAnimals");
//   auto clip = Assets::LoadClip("Sounds/bell03");          // clip->length in seconds
//   auto table = Assets::LoadText("Localisation/English");
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A bitmap decoded from PNG or JPEG: RGBA, 8 bits a channel, top row first. While the GPU
/// holds a copy of an asset picture, its pixels may be let go (`rgba` empty, the sizes kept):
/// Assets::RestorePixels brings them back.
struct Picture {
  int width = 0, height = 0;  // of the pixels
  std::vector<std::uint8_t> rgba;
  std::string path;  // the asset path it came from, or "" for decoded bytes
  /// Its file's size, which is what it lays out by: a picture kept for a window smaller than
  /// the reference canvas has fewer pixels (width × height). 0: the same as the pixels.
  int fileWidth = 0, fileHeight = 0;
  int layoutWidth() const { return fileWidth > 0 ? fileWidth : width; }
  int layoutHeight() const { return fileHeight > 0 ? fileHeight : height; }
};
using PictureRef = std::shared_ptr<const Picture>;

/// A sound (from OGG or WAV) with its length. Short clips are decoded up front; long ones
/// (music) stream from their file while they play.
struct AudioClip {
  std::string path;
  std::string file;  // where it was read from
  float length = 0;  // seconds
  bool streamed = false;
  std::shared_ptr<void> native;  // the audio device's samples, or its stream
};
using ClipRef = std::shared_ptr<const AudioClip>;

class Assets {
 public:
  static void SetRoot(std::string root);
  static const std::string& root();
  /// The file behind an asset path (extension tried in turn), or "" if none or refused.
  static std::string Resolve(std::string_view path);
  static bool Exists(std::string_view path);
  static std::optional<std::string> LoadText(std::string_view path);
  static PictureRef LoadPicture(std::string_view path);
  /// A picture's width and height, read from its file's header without decoding it (or from
  /// the picture when it is decoded already); nothing when it cannot be loaded.
  static std::optional<std::pair<int, int>> PictureSize(std::string_view path);
  /// Decodes pictures into the cache on several threads at once (safe from the game thread).
  static void Prefetch(const std::vector<std::string>& paths);
  /// Decodes the pictures of these folders on background threads (while a loader waits, say);
  /// a later LoadPicture finds them ready, or decodes them itself if they are not yet.
  static void PrefetchInBackground(std::vector<std::string> folders);
  static void PrefetchPathsInBackground(std::vector<std::string> paths);
  /// Whether a prefetch still has pictures to decode between frames (a page, which has no
  /// threads, decodes them a few a frame on the game's own; WaitForPrefetch cannot wait there).
  static bool PrefetchDecodesBetweenFrames();
  /// Waits for a background prefetch to finish. A prefetch decodes at most a cache budget's
  /// worth of pictures (64 MB), the first of its list first.
  static void WaitForPrefetch();
  /// Stops a background prefetch after the pictures it is decoding now (quitting, leaving
  /// the scene it was for).
  static void StopPrefetch();
  /// Pictures decoded from their files so far in this run.
  static std::size_t decodedCount();
  /// These pictures (none where one cannot be loaded), in order; those not yet decoded are
  /// decoded on several threads at once.
  static std::vector<PictureRef> LoadPictures(const std::vector<std::string>& paths);
  /// Every picture of a folder, sorted by file name.
  static std::vector<PictureRef> LoadAllPictures(std::string_view folder);
  /// Asset paths (without extension) of a folder's files, sorted.
  static std::vector<std::string> List(std::string_view folder);
  /// Asset paths (without extension) of a folder's pictures (.png, .jpg, .jpeg files not
  /// hidden), sorted: a notes file or a thumbnail cache beside them is not listed.
  static std::vector<std::string> ListPictures(std::string_view folder);
  static ClipRef LoadClip(std::string_view path);
  /// Decodes these clips on a thread of their own (a page without threads: now, one after
  /// another); a clip asked for meanwhile is decoded there and then if it is not yet.
  static void PrefetchClipsInBackground(std::vector<std::string> paths);

  /// Whether a picture pack's pictures (its items and backgrounds, and what every board
  /// shows) are here. A web page fetches each pack on its own after the start; on the
  /// desktop every pack is here. Failed: no answer (no network); Refused: the server answered
  /// with an error, or with a short or damaged copy.
  enum class PackArrival { Here, Coming, Failed, Refused };
  static PackArrival PackState(std::string_view pack);
  /// Fetches the pack now, ahead of the others (again after a failure).
  static void FetchPack(std::string_view pack);
  /// Fetches every pack not here yet, one after another, while nothing else is asked for.
  static void FetchPacksInBackground();
  /// This picture is not kept once nobody holds it any more (a full-screen panel shown once):
  /// it costs memory only while its scene lives.
  static void KeepOnlyWhileHeld(std::string_view path);
  /// Asset pictures decoded from now on keep this fraction of their file's pixels each way
  /// (at most 1): what the window shows of the 1920 × 1080 reference canvas needs no more.
  /// Pictures the size of the whole canvas (backgrounds, full-screen panels) are drawn to
  /// cover the window and keep `cover` instead. Raised (the window grew), the live pictures
  /// kept smaller are decoded again, in place.
  ///
  ///   Assets::SetDrawScale(std::min(w / 1920.f, h / 1080.f), std::max(w / 1920.f, h / 1080.f));
  static void SetDrawScale(float fit, float cover);
  /// Lets an asset picture's pixels go, its sizes kept, while a copy lives elsewhere (a GPU
  /// texture); false (pixels kept) for a picture made from bytes, which has no file to return to.
  static bool ReleasePixels(const PictureRef& picture);
  /// Decodes a released picture's pixels again, in place; true when it has them.
  static bool RestorePixels(const PictureRef& picture);
  /// Decodes PNG or JPEG bytes (a download, a cached file).
  static PictureRef DecodePicture(const std::vector<std::uint8_t>& bytes);
  /// Encodes a picture as PNG bytes.
  static std::vector<std::uint8_t> EncodePng(const Picture& p);
};

}  // namespace engine
