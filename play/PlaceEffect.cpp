/*
 * Creates an effect from its template under the same parent as its cause, at the same local
 * position but one unit lower in z.
 */
#include "play/PlaceEffect.h"

using namespace engine;

GameObject& PlaceEffect(const ObjectTemplate& effect, GameObject& cause) {
  GameObject& go = GameObject::Instantiate(effect, cause.parent());
  Vec3 templateScale = go.localScale;  // the recipe sets the template's own scale
  go.name = effect.name;
  go.localScale = templateScale;
  Vec3 p = cause.localPosition;
  go.localPosition = {p.x, p.y, p.z - 1};
  return go;
}
