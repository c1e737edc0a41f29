// Fixes the number and date formatting of the game thread to "en-US": a decimal point whatever
// the device locale.
#pragma once

class Culture {
 public:
  static void Ini();
};
