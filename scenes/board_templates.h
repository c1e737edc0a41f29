// The board's ready-made pieces: effects made during play and the animation clips of items,
// stencils and the help hand.
#pragma once
#include <vector>

#include "platform/animation.h"
#include "platform/scene.h"

class ItemController;

namespace board {

// `calm`: the same pieces for calm motion (no bounce, slower, fewer, nothing that flashes).

/// Stars flying out of a stencil whose item has snapped in; `scale` undoes the scale of the
/// stencil's area, so the stars have the same size on every board.
engine::ObjectTemplate StarBurst(float scale, bool calm = false);
/// One balloon of the celebration (its picture is chosen by the generator).
engine::ObjectTemplate Balloon(bool calm = false);
/// The pieces a popped balloon leaves behind.
engine::ObjectTemplate BalloonPieces();

/// "FunMotion1".."FunMotion5": jump, spin, wobble, squash, shake. Each one raises the item's
/// `inMotion` while it plays.
/// Calm, each is one slow move away from rest and back, never past it.
std::vector<engine::AnimationClip> FunMotions(ItemController& item, bool calm = false);
/// A short shake of a stencil that got the wrong item (calm: one slow sway, no flush).
engine::AnimationClip WrongStencilEnter(bool calm = false);
/// The hand pressing down again and again (looping).
engine::AnimationClip HandPress();

}  // namespace board
