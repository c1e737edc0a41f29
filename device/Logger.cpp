/*
 * Filters the platform log and fills numbered placeholders in a single pass over the format, so
 * braces inside an argument are not expanded again.
 */
#include "device/Logger.h"

#include <cctype>

#include "platform/log.h"

namespace Velmora::DebugTools {

void Logger::Ini() {
  engine::Debug::SetFilter(engine::LogType::Exception);
}

void Logger::LogF(std::string_view text) {
  engine::Debug::Log(text);
}

std::string Logger::Compose(std::string_view format, const std::vector<std::string>& arguments) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // Doubled braces are tested before placeholders: "{{0}}" gives "{0}", whatever the arguments
    // are.
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      size_t close = format.find('}', i);
      size_t j = i + 1, index = 0;
      bool digits = false;
      while (j < close && close != std::string_view::npos &&
             std::isdigit(static_cast<unsigned char>(format[j]))) {
        // Builds the index digit by digit: "{12}" goes 1, then 1 * 10 + 2 = 12.
        index = index * 10 + static_cast<size_t>(format[j] - '0');
        digits = true;
        ++j;
      }
      // "{0}" or "{0:format}" (the format is not applied: arguments arrive as text already).
      if (digits && close != std::string_view::npos && (j == close || format[j] == ':') &&
          index < arguments.size()) {
        out += arguments[index];
        // The loop's own step then moves past the closing brace.
        i = close;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace Velmora::DebugTools
