/*
 * Answers each setting by combining a flag for this run with a stored preference; calm motion also
 * heeds the device. The setters write only the preference, so storing "off" does not undo a forced
 * "on".
 */
#include "shell/AccessSettings.h"

#include "platform/device.h"
#include "platform/per_run.h"
#include "platform/prefs.h"

using namespace engine;

namespace {
PerRun<bool> g_forceSwitch, g_forceCalm;
}  // namespace

bool AccessSettings::OneSwitch() {
  // A preference never stored reads as 0, meaning off.
  return *g_forceSwitch || PlayerPrefs::GetInt(kOneSwitchKey, 0) != 0;
}

void AccessSettings::SetOneSwitch(bool on) {
  PlayerPrefs::SetInt(kOneSwitchKey, on ? 1 : 0);
}

bool AccessSettings::CalmMotion() {
  return *g_forceCalm || PlayerPrefs::GetInt(kCalmMotionKey, 0) != 0 || SystemAsksCalm();
}

void AccessSettings::SetCalmMotion(bool on) {
  PlayerPrefs::SetInt(kCalmMotionKey, on ? 1 : 0);
}

void AccessSettings::ForceOneSwitch() {
  *g_forceSwitch = true;
}

void AccessSettings::ForceCalmMotion() {
  *g_forceCalm = true;
}

bool AccessSettings::SystemAsksCalm() {
  return Device::ReducedMotion();
}
