// The game's three scenes, each built as code that reads like an inspector's field list.
#pragma once
#include "platform/math.h"

/// The loader's background: the window shows it from the moment it opens.
inline constexpr engine::Color kLoaderBackground{0.55f, 0.78f, 0.95f, 1};

void BuildLoaderScene();  // 0
void BuildMenuScene();    // 1
void BuildBoardScene();   // 2
