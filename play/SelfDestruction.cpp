/*
 * Destroys the object it sits on selfDestructionDelay seconds after Start.
 */
#include "play/SelfDestruction.h"

using namespace engine;

void SelfDestruction::Start() {
  StartCoroutine(DestroyAfterDelay());
}

Routine SelfDestruction::DestroyAfterDelay() {
  co_await WaitForSeconds(selfDestructionDelay);
  GameObject::Destroy(&gameObject());
}
