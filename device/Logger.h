// The game's log helper. At start-up Ini narrows the platform log to exceptions only, so a
// shipped game writes nothing but its faults; `--log` keeps every line for a closer look.
//
//   Logger::LogF("Board {0} of {1}", board, packName);   // "Board 3 of Animals"
#pragma once
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::DebugTools {

class Logger {
 public:
  /// Run once at start (after the first scene has loaded): only exceptions pass from then on.
  static void Ini();
  /// Writes `format` with {0}, {1}, … replaced by the arguments ("{{" and "}}" are braces) as
  /// a log message.
  template <class... Args>
  static void LogF(std::string_view format, const Args&... arguments) {
    std::vector<std::string> texts;
    (texts.push_back(Text(arguments)), ...);
    LogF(Compose(format, texts));
  }
  /// Writes `text` as a log message.
  static void LogF(std::string_view text);
  /// The composite formatting behind LogF; a placeholder with no argument stays as written.
  static std::string Compose(std::string_view format, const std::vector<std::string>& arguments);

 private:
  template <class T>
  static std::string Text(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }
};

}  // namespace Velmora::DebugTools
