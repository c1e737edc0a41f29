// A sound's length read from its file's headers, without decoding it: the browser decodes on
// its own time, yet the game needs a clip's length as it loads (a board opens when the
// "loading" sound has played).
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/core/detail.h"

namespace engine::detail {

namespace {
std::uint64_t Le(std::string_view b, size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Ogg (Vorbis or Opus): the last page's granule position counts samples at the stream's rate.
std::optional<double> OggSeconds(std::string_view b) {
  // The first page carries the identification header.
  if (b.size() < 28 + 19) return std::nullopt;
  size_t segments = static_cast<unsigned char>(b[26]);
  size_t body = 27 + segments;
  if (b.size() < body + 19) return std::nullopt;
  std::string_view id = b.substr(body);
  double rate = 0;
  std::uint64_t skip = 0;
  if (id.substr(0, 7) == std::string_view("\x01vorbis", 7) && id.size() >= 16) {
    rate = static_cast<double>(Le(id, 12, 4));
  } else if (id.substr(0, 8) == "OpusHead" && id.size() >= 12) {
    rate = 48000;  // Opus granules count at 48 kHz whatever the input's rate
    skip = Le(id, 10, 2);
  }
  if (rate <= 0) return std::nullopt;
  // The last page: the last "OggS" with a whole header after it.
  for (size_t at = b.size() - 27 + 1; at-- > 0;) {
    if (b.compare(at, 4, "OggS") != 0) continue;
    std::uint64_t granule = Le(b, at + 6, 8);
    if (granule == ~std::uint64_t{0}) continue;  // a page on which no packet ends
    if (granule < skip) return std::nullopt;
    return static_cast<double>(granule - skip) / rate;
  }
  return std::nullopt;
}

// RIFF WAVE: the "data" chunk's bytes over the "fmt " chunk's byte rate.
std::optional<double> WavSeconds(std::string_view b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return std::nullopt;
  std::uint64_t byteRate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string_view id = b.substr(at, 4);
    std::uint64_t size = Le(b, at + 4, 4);
    if (id == "fmt " && size >= 16 && at + 8 + 16 <= b.size()) byteRate = Le(b, at + 8 + 8, 4);
    if (id == "data") {
      if (byteRate == 0) return std::nullopt;
      // A stream still being written says 0 or more than there is: what is there counts.
      std::uint64_t there = b.size() - (at + 8);
      if (size == 0 || size > there) size = there;
      return static_cast<double>(size) / static_cast<double>(byteRate);
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}
}  // namespace

std::optional<double> ClipSeconds(std::string_view file) {
  if (file.substr(0, 4) == "OggS") return OggSeconds(file);
  if (file.substr(0, 4) == "RIFF") return WavSeconds(file);
  return std::nullopt;
}

}  // namespace engine::detail
