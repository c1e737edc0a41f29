/*
 * Serves translated terms by language, from JSON tables in the assets overlaid with terms fetched
 * from a remote address. A lookup asks the sources in order, each loading its table on first use,
 * until one gives a text that is not empty. An import fetches JSON or CSV, parses it for the
 * language current when it began, merges it into that source's table in memory and raises an event
 * with the outcome. Lookups and imports share that table, so merged terms show in the next lookup,
 * but a change of assets root drops them.
 */
#include "platform/localization.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/jobs.h"
#include "platform/log.h"
#include "platform/web.h"

namespace engine {

namespace localization_detail {

namespace {
// Splits CSV text into rows of fields: commas, quoted fields with "" and line breaks inside.
std::vector<std::vector<std::string>> ParseCsv(const std::string& s) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  // any records that the current row has begun, so an empty last field still counts: the line "a,"
  // gives two fields, the second empty, while a blank line gives none and is erased at the end.
  bool quoted = false, any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quoted) {
      if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      any = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      if (any || !field.empty()) rows.back().push_back(std::move(field));
      field.clear();
      any = false;
      rows.emplace_back();
    } else {
      field += c;
      any = true;
    }
  }
  if (any || !field.empty()) rows.back().push_back(std::move(field));
  std::erase_if(rows, [](auto& r) { return r.empty(); });
  return rows;
}

// "English" and "English [en]" both name the English column.
bool ColumnIs(const std::string& header, const std::string& language) {
  return header == language || header.rfind(language + " [", 0) == 0;
}
}  // namespace

// Returns false, with error set, only for a body it cannot read. A readable answer without this
// language returns true and leaves out as it was.
bool ParseTerms(const std::string& body, const std::string& language,
                std::map<std::string, std::string>& out, std::string& error) {
  size_t first = body.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    error = "empty answer";
    return false;
  }
  if (body[first] == '{') {
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      error = "the answer is not a JSON object";
      return false;
    }
    const nlohmann::json* table = &j;
    bool nested = false;
    for (auto& [k, v] : j.items())
      if (v.is_object()) nested = true;
    // One object among the values makes the whole answer a set of tables by language:
    // {"English":{"Play":"Go"}} gives Play the text Go for English, and strings at the top level
    // are then ignored.
    if (nested) {
      auto it = j.find(language);
      if (it == j.end() || !it->is_object()) return true;  // nothing for this language
      table = &*it;
    }
    for (auto& [k, v] : table->items())
      if (v.is_string()) out[k] = v.get<std::string>();
    return true;
  }
  auto rows = ParseCsv(body);
  if (rows.empty() || rows[0].empty() || rows[0][0] != "Key") {
    error = "the answer is neither JSON nor CSV with a Key column";
    return false;
  }
  // Column 0 holds the keys, so 0 can stand for "not found". With the header Key,Type,English [en]
  // and the language English, col becomes 2; if several columns match, the last wins.
  size_t col = 0;
  for (size_t i = 1; i < rows[0].size(); ++i)
    if (ColumnIs(rows[0][i], language)) col = i;
  if (col == 0) return true;  // no column for this language
  for (size_t r = 1; r < rows.size(); ++r)
    if (rows[r].size() > col && !rows[r][0].empty()) out[rows[r][0]] = rows[r][col];
  return true;
}

}  // namespace localization_detail

std::string LanguageSource::RemoteUrl() const {
  if (!googleUpdateUrl.empty()) return googleUpdateUrl;
  const char* env = std::getenv("SHADOW_MATCH_TERMS_URL");
  return env ? env : "";
}

void LanguageSource::EnsureLoaded(const std::string& language) {
  // Term tables belong to one assets root; a new root (another run) reads them afresh.
  if (root_ != Assets::root()) {
    terms_.clear();
    root_ = Assets::root();
  }
  if (terms_.count(language)) return;
  // This creates the entry before the file is read, so a missing or malformed file also counts as
  // loaded and is not tried again until the root changes.
  auto& table = terms_[language];
  auto text = Assets::LoadText("Terms/" + language);
  if (!text) return;
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    Debug::LogError("Terms/" + language + " is not a JSON object");
    return;
  }
  for (auto& [k, v] : j.items())
    if (v.is_string()) table[k] = v.get<std::string>();
}

std::string LanguageSource::GetTranslation(std::string_view term, const std::string& language) {
  EnsureLoaded(language);
  auto& table = terms_[language];
  auto it = table.find(std::string(term));
  return it == table.end() ? std::string() : it->second;
}

bool LanguageSource::Merge(const std::string& language,
                           const std::map<std::string, std::string>& terms) {
  // The asset table must be in place first: an entry created by the merge alone would make later
  // loads skip the file.
  EnsureLoaded(language);
  auto& table = terms_[language];
  bool changed = false;
  for (auto& [k, v] : terms) {
    auto it = table.find(k);
    if (it == table.end() || it->second != v) {
      table[k] = v;
      changed = true;
    }
  }
  return changed;
}

void LanguageSource::Deliver(bool received, const std::string& error) {
  Event_OnSourceUpdateFromGoogle.Invoke(*this, received, error);
}

void LanguageSource::Import_Google(bool /*forceUpdate: every import here fetches*/) {
  std::string url = RemoteUrl();
  // The callbacks hold the source weakly, so a pending import does not keep it alive. A source
  // that is not in Sources() leaves this empty, and its event is never raised.
  std::weak_ptr<LanguageSource> self;
  for (auto& s : LocalizationManager::Sources())
    if (s.get() == this) self = s;
  if (url.empty()) {
    MainThread::Post([self] {
      if (auto s = self.lock()) s->Deliver(false, "no remote source");
    });
    return;
  }
  std::string language = LocalizationManager::CurrentLanguage();
  WebOptions options;
  options.maxBody = 4 << 20;  // a term table is small; refuse anything huge
  auto request = WebRequest::Get(url, options);
  request->onDone = [self, language](WebRequest& r) {
    auto s = self.lock();
    if (!s) return;
    std::string error = r.error;
    std::map<std::string, std::string> terms;
    bool ok = error.empty() && localization_detail::ParseTerms(r.text, language, terms, error);
    bool fresh = ok && s->Merge(language, terms);
    // Handlers get true only when a term was added or changed. An answer with nothing new gives
    // false with an empty error, a failure gives false with the reason.
    s->Deliver(fresh, ok ? std::string() : error);
  };
}

std::vector<std::shared_ptr<LanguageSource>>& LocalizationManager::Sources() {
  static std::vector<std::shared_ptr<LanguageSource>> sources{std::make_shared<LanguageSource>()};
  return sources;
}

std::string LocalizationManager::CurrentLanguage() {
  std::string lang = Device::systemLanguage();
  return Assets::Exists("Terms/" + lang) ? lang : "English";
}

std::string LocalizationManager::GetTranslation(std::string_view term) {
  std::string lang = CurrentLanguage();
  for (auto& s : Sources()) {
    auto t = s->GetTranslation(term, lang);
    if (!t.empty()) return t;
  }
  return {};
}

}  // namespace engine
