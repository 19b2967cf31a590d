// AutoDestroy: a countdown on scaled frame time, so a paused game keeps its objects.
#include "effects/auto_destroy.h"

namespace paw {

void AutoDestroy::Update() {
  currentTime += Time::deltaTime();
  if (currentTime > destroyTime) Destroy(gameObject());
}

}  // namespace paw
