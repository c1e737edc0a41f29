// One entry of a text table asset: key, text and the font size its labels take.
#pragma once
#include <string>

#include "platform/json.h"

struct Localisation {
  std::string Variable;
  std::string Value;
  int Font = 0;
};
JSON_RECORD(Localisation, Variable, Value, Font)
