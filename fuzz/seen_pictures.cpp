// What a child has seen of a pack, kept in the preference "SeenPictures<pack>".
#include "fuzz/fuzz.h"
#include "play/SeenPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  const std::string text = Text(data, size);
  // What reads is written back so that it reads the same again, and within the bounds.
  auto ages = SeenPictures::Parse(text);
  if (ages.size() > SeenPictures::kMaxPictures) __builtin_trap();
  for (auto& [name, age] : ages)
    if (name.empty() || name.size() > SeenPictures::kMaxName || age < 0 ||
        age >= SeenPictures::kMaxAge)
      __builtin_trap();
  const std::string written = SeenPictures::Format(ages);
  if (SeenPictures::Parse(written) != ages) __builtin_trap();
  if (!ages.empty() && written.empty()) __builtin_trap();
  // A picture's path gives the name it is remembered by, whatever the path.
  (void)SeenPictures::NameOf(text);
  return 0;
}
