// A list of key/value pairs as JSON ({"_item":[{"Key":…,"Value":…},…]}).
#include "device/ArrayWrapper.h"
#include "fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Quiet();
  auto items = ArrayWrapper::FromJson(Text(data, size));
  // What was read is written and read back the same.
  if (ArrayWrapper::FromJson(ArrayWrapper::ToJson(items)) != items) __builtin_trap();
  return 0;
}
