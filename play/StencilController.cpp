/*
 * Gives a silhouette its two reactions: a trigger on its Animator, or stars followed by its own
 * removal.
 */
#include "play/StencilController.h"

#include "platform/animation.h"
#include "play/PlaceEffect.h"

using namespace engine;

void StencilController::OnWrongStencilEnterAnimation() {
  if (auto* anim = GetComponent<Animator>()) anim->SetTrigger("WrongStencilEnter");
}

void StencilController::GenerateStarsAndDestroy() {
  // The stars take parent and position from this object, so they are made before it is destroyed.
  if (starsPrefab) PlaceEffect(starsPrefab, gameObject());
  GameObject::Destroy(&gameObject());
}
