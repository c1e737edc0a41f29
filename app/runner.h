// Runs the game from parsed flags: the window or headless surface, the frame loop with its
// pacing, --quit-after, and the screenshot and scene dump at quit.
#pragma once
#include "app/flags.h"

int RunGame(const Flags& flags);
/// The allocator settings the game runs with (call first thing in main).
void TuneMemory();
/// The assets folder: --assets, next to an installed program, or the source tree's.
std::string FindAssets(const std::string& given);
