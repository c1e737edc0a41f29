// The asset lookup's picture decoders (platform/core/decode.cpp): PNG and JPEG straight into
// the picture's own buffer with libpng and libjpeg, anything else through the front end's image
// library; every picture refused before its pixels are allocated when its header claims more
// than a picture may be. Internal to the platform.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/ui.h"

namespace engine::detail {

// The share of its file's pixels each way a picture keeps in this window (see SetDrawScale).
struct alignas(8) DrawScale {  // aligned so the atomic is lock-free
  float fit = 1, cover = 1;
  // A picture the size of the whole reference canvas is a full-screen one, drawn to cover the
  // window: kept at that size, it is drawn as a plain copy, not resampled every frame.
  float For(std::uint64_t fileWidth, std::uint64_t fileHeight) const {
    return fileWidth >= Camera::kReferenceWidth && fileHeight >= Camera::kReferenceHeight ? cover
                                                                                          : fit;
  }
};

/// The eight bytes every PNG file starts with.
inline constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

/// Where a decoder counts the pixels it is about to allocate (the asset cache's budget).
class PictureRoom {
 public:
  virtual ~PictureRoom() = default;
  virtual void Take(std::size_t bytes) = 0;
};

/// A picture from file bytes at `scale` (a JPEG decoded smaller, the rest resampled to it), or
/// none with the reason in `why`. Running out of memory refuses the picture rather than ending
/// the game.
std::shared_ptr<Picture> DecodeBytes(const std::vector<std::uint8_t>& bytes, std::string path,
                                     DrawScale scale, PictureRoom* room, std::string* why);

}  // namespace engine::detail
