// The game's three scenes, each built as code that reads like an inspector's field list.
#pragma once
#include "platform/math.h"

/// The loader's background: the window shows it from the moment it opens.
inline constexpr engine::Color kLoaderBackground{0.55f, 0.78f, 0.95f, 1};
// The middle of the loading panel's sky (Textures/UI/LoadingPanel).
inline constexpr engine::Color kLoadingPanelSky{0.61f, 0.73f, 0.92f, 1};

void BuildLoaderScene();  // 0
void BuildMenuScene();    // 1
void BuildBoardScene();   // 2
