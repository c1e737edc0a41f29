// Drops a short-lived effect (stars, balloon pieces) where the object that caused it stands.
#pragma once
#include "platform/scene.h"

/// Instantiates `effect` next to `cause` (same parent, cause's local position, one step nearer
/// in z), with the template's name and local scale.
engine::GameObject& PlaceEffect(const engine::ObjectTemplate& effect, engine::GameObject& cause);
