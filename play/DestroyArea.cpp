/*
 * Destroys the whole object, unfiltered by kind, once its collider leaves the trigger.
 */
#include "play/DestroyArea.h"

using namespace engine;

void DestroyArea::OnTriggerExit2D(Collider2D& other) {
  GameObject::Destroy(&other.gameObject());
}
