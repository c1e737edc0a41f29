// Facts about the device and the application, and opening outward links.
#pragma once
#include <functional>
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
  /// link keeps only its recipient, subject and body. With a link gate set, the link goes to
  /// the gate, which opens it later or never. Returns whether it was handed on.
  static bool OpenURL(const std::string& url);
  /// What every outward link waits for: the gate gets the opening of one link and runs it
  /// once a grown-up has let it through (or drops it). Set for a run; none opens at once.
  using LinkGate = std::function<void(std::function<void()> open)>;
  static void SetLinkGate(LinkGate gate);
  /// The system asks for less motion: the page's prefers-reduced-motion; on the desktop
  /// GNOME's "enable-animations" off (read through gsettings where it is installed). Headless
  /// runs never do.
  static bool ReducedMotion();
  /// The folder for preferences, caches, analytics and the log.
  static std::string persistentDataPath();
};

}  // namespace engine
