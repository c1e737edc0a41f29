// The debug console and the frame-time overlay (--console): made once after the first scene
// has loaded, and kept for the whole run.
#pragma once
#include "platform/scene.h"

namespace console {

/// The console's object: text panel, clear and show/hide buttons, and the frame-time overlay.
engine::ObjectTemplate Console();

}  // namespace console
