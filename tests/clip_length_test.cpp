// A sound's length from its file's headers (the page knows a clip's length before the browser
// has decoded it) must be what decoding the whole file gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/assets.h"
#include "platform/core/detail.h"
#include "platform/headless/harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Binary mode keeps every byte as stored, with no newline translation on Windows. A file that
// can't be opened gives an empty string, not an error.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(ClipLength, HeadersGiveTheDecodedLengthOfEveryShippedSound) {
  Harness game;
  int checked = 0;
  for (const char* folder : {"Sounds", "Music"})
    for (auto& e : fs::directory_iterator(fs::path(SM_SOURCE_ASSETS) / folder)) {
      SCOPED_TRACE(e.path().string());
      // The asset name drops the extension: Sounds/bell03.ogg is loaded as "Sounds/bell03".
      auto name = std::string(folder) + "/" + e.path().stem().string();
      auto clip = Assets::LoadClip(name);
      ASSERT_TRUE(clip);
      auto seconds = detail::ClipSeconds(Read(e.path()));
      // Must hold before the dereference below; a failed ASSERT ends the whole test, so later
      // files go unchecked.
      ASSERT_TRUE(seconds.has_value());
      EXPECT_NEAR(*seconds, clip->length, 0.005);
      ++checked;
    }
  // Without this, empty folders would let the test pass with nothing compared.
  EXPECT_GT(checked, 5);
}

TEST(ClipLength, CutOrForeignFilesHaveNoLength) {
  std::string ogg = Read(fs::path(SM_SOURCE_ASSETS) / "Sounds/bell03.ogg");
  // The explicit lengths keep the zero bytes, since a plain C string would end at the first one.
  // The second part holds, little-endian, 1 channel, 0xAC44 = 44100 Hz and 0x15888 = 88200 bytes a
  // second.
  std::string wav = std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20) +
                    std::string("\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0", 16);
  struct Case {
    const char* what;
    std::string bytes;
    bool hasLength;
  } cases[] = {
      {"nothing", "", false},
      {"an Ogg page header alone", "OggS", false},
      {"the Ogg file's first 30 bytes", ogg.substr(0, 30), false},
      {"a picture", "\x89PNG\r\n\x1a\n", false},
      {"a WAV header without samples", wav, false},
      {"a WAV whose data size is still 0",
       wav + std::string("data\0\0\0\0", 8) + std::string(88200, '\0'), true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto seconds = detail::ClipSeconds(c.bytes);
    EXPECT_EQ(seconds.has_value(), c.hasLength);
    // The size field says 0, so the length has to come from the bytes that follow it: 88200 /
    // 88200 = 1 second.
    if (c.hasLength) EXPECT_NEAR(*seconds, 1.0, 1e-6);  // 88200 bytes of 16-bit mono 44.1 kHz
  }
}

// A chunk of odd length is followed by a pad byte that its size does not count (a tagged WAV's
// "LIST" chunk often is): a reader that forgets it reads the next chunk one byte off. Such a
// file decodes whole, with its length from the headers the same.
TEST(ClipLength, AWavWithPaddedChunksOfOddLengthDecodesWhole) {
  Harness game;
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  auto chunk = [&](const std::string& id, const std::string& body) {
    return id + le32(static_cast<std::uint32_t>(body.size())) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
  };
  // 8-bit mono at 8000 Hz: one byte a sample, so the samples may be odd in number.
  const std::string format =
      std::string("\x01\0\x01\0", 4) + le32(8000) + le32(8000) + std::string("\x01\0\x08\0", 4);
  const std::string body = "WAVE" + chunk("LIST", "INFOx") + chunk("fmt ", format) +
                           chunk("data", std::string(8001, '\x80')) + chunk("note", "odd");
  const std::string wav = "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
  const fs::path file = fs::path(game.dataDir()) / "padded.wav";
  std::ofstream(file, std::ios::binary) << wav;

  auto seconds = detail::ClipSeconds(wav);
  ASSERT_TRUE(seconds.has_value());
  EXPECT_NEAR(*seconds, 8001 / 8000.0, 1e-9);
  auto clip = detail::DecodeClip(file.string(), "Sounds/padded");
  ASSERT_TRUE(clip) << "a valid WAV was refused";
  EXPECT_NEAR(clip->length, 8001 / 8000.0, 0.005);
}
