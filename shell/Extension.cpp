/*
 * Hands translations through; an empty one first raises the missing-term event, then yields an
 * empty string.
 */
#include "shell/Extension.h"

#include "platform/localization.h"
#include "shell/ExtensionTarlo.h"

std::string Extension::Localize(const std::string& str) {
  std::string text = engine::LocalizationManager::GetTranslation(str);
  if (!text.empty()) return text;
  ExtensionTarlo::InvokeTermNotFound();
  return {};
}
