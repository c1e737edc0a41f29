// One entry of the game's text table: the text and the font size its labels take.
#pragma once
#include <string>

struct LocalisationText {
  std::string text;
  int font = 0;
};
