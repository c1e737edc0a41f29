// The feedback mail: the asset "Mail" ({"mail":…,"currentBundleVersion":…}) made into the
// "mailto:" link the mail client gets, and the link builder's escaping of any URL.
#include "device/Mail.h"

#include <fstream>
#include <sstream>

#include "fuzz/fuzz.h"
#include "platform/assets.h"
#include "platform/device.h"
#include "platform/localization.h"

namespace {
bool Unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '%';
}

// What reached the mail client, if anything: one link with no control character, keeping
// only its subject and body.
void CheckOpened(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  const std::string link = text.str();
  if (link.empty() || link.back() != '\n' || link.find('\n') != link.size() - 1 ||
      link.rfind("mailto:", 0) != 0)
    __builtin_trap();
  for (char c : link.substr(0, link.size() - 1))
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
  const size_t q = link.find('?');
  if (q == std::string::npos) return;
  std::stringstream query(link.substr(q + 1, link.size() - q - 2));
  for (std::string field; std::getline(query, field, '&');) {
    std::string name = field.substr(0, field.find('='));
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "subject" && name != "body") __builtin_trap();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string assets = [] {
    auto& run = OneRun();
    (void)run;
    std::string dir = engine::Device::persistentDataPath() + "/assets";
    std::filesystem::create_directories(dir);
    engine::Assets::SetRoot(dir);
    // Translations with the characters a query uses, as the real texts might hold.
    if (!engine::LocalizationManager::Sources().empty())
      engine::LocalizationManager::Sources()[0]->Merge(
          "English", {{"dontRemove", "a=b&c?d {0}"}, {"enterMessage", "Say = & ?"}});
    return dir;
  }();
  Quiet();
  const std::string text = Text(data, size);
  const std::string opened = engine::Device::persistentDataPath() + "/urls.txt";
  std::filesystem::remove(opened);
  std::ofstream(assets + "/Mail.json", std::ios::binary | std::ios::trunc) << text;
  Mail::Send();
  CheckOpened(opened);

  // The builder leaves a URL without a query as it is and escapes every piece it keeps.
  const std::string escaped = Mail::SmartEscapeURL(text);
  const size_t q = text.find('?');
  if (q == std::string::npos) {
    if (escaped != text) __builtin_trap();
  } else {
    if (escaped.compare(0, q + 1, text, 0, q + 1) != 0) __builtin_trap();
    for (char c : escaped.substr(q + 1))
      if (!Unreserved(c) && c != '=' && c != '&') __builtin_trap();
  }
  return 0;
}
