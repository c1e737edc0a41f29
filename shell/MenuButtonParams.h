// One pack of the pack list: its place in the menu scroller and its name.
#pragma once
#include <string>

#include "platform/json.h"

struct MenuButtonParams {
  int PackNumber = 0;
  std::string PackName;
};
JSON_RECORD(MenuButtonParams, PackNumber, PackName)
