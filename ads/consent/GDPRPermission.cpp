/*
 * Maps the three-way consent answer to one stored integer and back, and looks the device's region
 * up in a fixed list.
 */
#include "ads/consent/GDPRPermission.h"

#include <algorithm>
#include <string>

#include "platform/device.h"
#include "platform/prefs.h"

using namespace engine;

PerRun<SharedMulticast<std::optional<bool>>> GDPRPermission::OnChangeAgree;

std::optional<bool> GDPRPermission::AgreeTarget() {
  if (!PlayerPrefs::HasKey(GDPR_FLAG)) return std::nullopt;
  const int v = PlayerPrefs::GetInt(GDPR_FLAG, -1);  // a stored value that is no number: refused
  if (v == 0) return std::nullopt;
  return v == 1;
}

void GDPRPermission::SetAgreeTarget(std::optional<bool> v) {
  PlayerPrefs::SetInt(GDPR_FLAG, !v ? 0 : (*v ? 1 : -1));
  // Raised after the write, so a listener that calls AgreeTarget reads the new answer.
  if (!OnChangeAgree->Empty()) OnChangeAgree->Invoke(v);
}

bool GDPRPermission::IsNeedRegion() {
  const std::string region = Device::regionCode();
  // An exact match: "AT" is found, "at" is not.
  return std::find(GDPR_KEYS.begin(), GDPR_KEYS.end(), region) != GDPR_KEYS.end();
}
