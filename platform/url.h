// Escaping text for URLs.
//
//   Url::Escape("a b&c") == "a%20b%26c"
#pragma once
#include <string>
#include <string_view>

namespace engine {

class Url {
 public:
  /// Percent-encodes the UTF-8 bytes of `text` as one URL component: letters, digits and
  /// "-._~" stay, everything else (a space too) becomes %XX with upper-case hex digits.
  static std::string Escape(std::string_view text);
};

}  // namespace engine
