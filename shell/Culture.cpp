#include "shell/Culture.h"

#include <clocale>
#include <locale>

void Culture::Ini() {
  // The C locale formats like en-US: "1.5", never "1,5".
  std::setlocale(LC_NUMERIC, "C");  // NOLINT(concurrency-mt-unsafe): at start, before any thread
  std::locale::global(std::locale::classic());
}
