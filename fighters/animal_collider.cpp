// AnimalCollider: when a cat's touch costs the animal, tested in order.
#include "fighters/animal_collider.h"

#include "fighters/cat_collider.h"

namespace paw {

void AnimalCollider::Attack() {
  if (animal && animal->currentState == AnimalState::Normal) animal->SetState(AnimalState::Attack);
}

void AnimalCollider::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  if (!other || !animal) return;
  // Friends share a layer.
  if (other->layer == gameObject().layer) return;
  // Only an idle animal is hurt; while its window is open the cat's side of the same
  // contact takes the hit instead.
  if (animal->isAttackTime) return;
  if (animal->currentState != AnimalState::Normal) return;
  if (!other->GetComponent<CatCollider>()) return;
  animal->Attacked(collision);
}

}  // namespace paw
