// The localisation package: term lookup in the current language from the term tables among the
// assets ("Terms/<Language>.json", one flat object term → text per language), and language
// sources that can refresh those terms from a remote source.
//
// The first source has a remote source: its URL is `googleUpdateUrl`, or else the environment
// variable SHADOW_MATCH_TERMS_URL. The remote answers JSON (an object term → text for the current
// language, or {"<Language>": {term: text, …}, …}) or CSV (a header "Key,<Language>,…", then one
// term a line). A forced import fetches it in the background and raises
// Event_OnSourceUpdateFromGoogle(source, receivedNewData, errorMsg) on the game thread.
//
//   auto text = LocalizationManager::GetTranslation("messageDoScreen");   // "" if unknown
//   auto& src = *LocalizationManager::Sources()[0];
//   src.Event_OnSourceUpdateFromGoogle.Add([](LanguageSource&, bool fresh, const std::string&) {});
//   src.Import_Google(true);
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/callback.h"

namespace engine {

class LanguageSource {
 public:
  LanguageSource() = default;
  LanguageSource(const LanguageSource&) = delete;
  LanguageSource& operator=(const LanguageSource&) = delete;

  std::string name = "I2Languages";
  /// The remote source; "" = SHADOW_MATCH_TERMS_URL, and with neither there is none.
  std::string googleUpdateUrl;
  /// (source, receivedNewData, errorMsg), on the game thread.
  Multicast<LanguageSource&, bool, const std::string&> Event_OnSourceUpdateFromGoogle;

  /// Fetches the remote terms (forced: even when nothing seems to have changed) and raises the
  /// notification when done. Without a remote source it reports "no remote source" at once.
  void Import_Google(bool forceUpdate);
  /// The remote URL in effect.
  std::string RemoteUrl() const;

  /// The term's text in that language, or "".
  std::string GetTranslation(std::string_view term, const std::string& language);
  /// Adds or changes terms; true if anything changed.
  bool Merge(const std::string& language, const std::map<std::string, std::string>& terms);

 private:
  void EnsureLoaded(const std::string& language);
  void Deliver(bool received, const std::string& error);
  std::map<std::string, std::map<std::string, std::string>> terms_;  // language → term → text
  std::string root_;                                                 // assets root loaded from
};

class LocalizationManager {
 public:
  /// The language whose terms are looked up: the system language if there is a term table for
  /// it, else English.
  static std::string CurrentLanguage();
  /// The term in the current language from the sources in order, or "".
  static std::string GetTranslation(std::string_view term);
  static std::vector<std::shared_ptr<LanguageSource>>& Sources();
};

namespace localization_detail {
/// Parses a remote answer (JSON or CSV) into the terms of `language`; false and an error text
/// if it is neither.
bool ParseTerms(const std::string& body, const std::string& language,
                std::map<std::string, std::string>& out, std::string& error);
}  // namespace localization_detail

}  // namespace engine
