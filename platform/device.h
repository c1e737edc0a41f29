// Facts about the device and the application, and opening outward links.
#pragma once
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Device {
 public:
  /// The system language as an English name ("English", "Russian", "Portuguese", …), from
  /// --lang or else the locale; unknown codes give "Unknown".
  static std::string systemLanguage();
  /// The ISO 639-1 code behind systemLanguage ("en", "ru", …).
  static std::string languageCode();
  static RuntimePlatform platform();
  /// Reverse-DNS application identifier (a setting).
  static std::string applicationIdentifier();
  static std::string version();
  static std::string deviceModel();
  static std::string operatingSystem();
  /// Physical memory in megabytes.
  static int systemMemorySize();
  /// Two-letter region: --region, else the locale's ("US", "DE", …), or "".
  static std::string regionCode();
  static int qualityLevel();
  /// Opens an http, https or mailto URL in the system browser or mail client (xdg-open, no
  /// shell). Anything else, or a URL with a control character, is refused and logged; a mail
  /// link keeps only its recipient, subject and body. Returns whether it was handed on.
  static bool OpenURL(const std::string& url);
  /// The folder for preferences, caches, analytics and the log.
  static std::string persistentDataPath();
};

}  // namespace engine
