// The game's registration with the engine: its three scenes and its run-on-load hooks.
#pragma once
#include "app/flags.h"

/// Registers scenes 0 (loader), 1 (menu) and 2 (board) and the start-up hooks with the current
/// engine. Tests call it too, so they run the game exactly as shipped.
void RegisterGame(const Flags& flags = {});
