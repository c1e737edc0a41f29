// Term lookup in the localisation package for texts outside the game's own table (consent,
// screenshot toast, feedback mail).
#pragma once
#include <string>

class Extension {
 public:
  /// The term in the current language; "" when unknown (which asks for one refresh).
  static std::string Localize(const std::string& str);
};
