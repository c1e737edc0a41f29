// The application's package identifier ("org.shadowmatch.ShadowMatch").
#pragma once
#include <string>

class AppExtension {
 public:
  static std::string identifier();
};
