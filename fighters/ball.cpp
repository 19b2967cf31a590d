// Ball: how a contact settles a ball, and the beaten ball's one energy.
#include "fighters/ball.h"

#include "fighters/ball_manager.h"
#include "platform/haptics.h"

namespace paw {

void Ball::Start() {
  animator = gameObject().GetComponent<AnimationPlayerLink>();
}

void Ball::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject;
  // Only the first touch of the player's cat counts, whatever part of it was touched.
  if (!isDead && other && other->layer == LayerMask::NameToLayer("Player")) {
    Cat* cat = ballManager ? ballManager->playerCat.get() : nullptr;
    if (!cat) return;
    // The cat's state at this moment alone decides who is hurt.
    if (cat->currentState == CatState::Attack)
      Attacked();
    else
      cat->Attacked(collision, attackPower);
    isDead = true;
    if (auto* body = gameObject().GetComponent<Rigidbody>()) body->useGravity = true;
    Destroy(gameObject(), 1);
    return;
  }
  if (animator) animator->Play(touchAni);
}

void Ball::Attacked() {
  if (isDead) return;
  if (animator) animator->Play(deadAni);
  if (ballManager) ballManager->Attacked();
}

}  // namespace paw
