// GDPRPermission: the stored answer to the consent question and the region test.
//
// The answer is the preference integer "GDPRFLAG": 0 or absent = not answered, 1 = agreed,
// anything else = refused (the window stores −1). Every write raises OnChangeAgree, also when
// the value did not change. The regions asked are the EU's members and the UK.
//
//   if (GDPRPermission::IsNeedRegion() && !GDPRPermission::AgreeTarget()) ...;   // ask
//   GDPRPermission::SetAgreeTarget(true);         // stores 1, then OnChangeAgree(true)
#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "platform/callback.h"
#include "platform/per_run.h"

class GDPRPermission {
 public:
  static constexpr const char* GDPR_FLAG = "GDPRFLAG";
  static constexpr std::array<std::string_view, 28> GDPR_KEYS = {
      "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
      "IT", "LT", "LV", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB"};

  /// Raised after every write of the answer (no value: not answered).
  static engine::PerRun<engine::SharedMulticast<std::optional<bool>>> OnChangeAgree;

  /// The stored answer: none, agreed (true) or refused (false).
  static std::optional<bool> AgreeTarget();
  static void SetAgreeTarget(std::optional<bool> v);
  /// The device's region (its two-letter code) is one where consent must be asked.
  static bool IsNeedRegion();
};
