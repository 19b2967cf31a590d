// Spinner: rotation by scaled frame time, so a paused game stops it.
#include "effects/spinner.h"

#include <string>

namespace paw {

void Spinner::Start() {
  Log::Info(gameObject().name + " spins at " + Settings::ToText(degreesPerSecond) +
            " degrees per second");
}

void Spinner::Update() {
  Transform& t = transform();
  Quat turn = Quat::AngleAxis(degreesPerSecond * Time::deltaTime(), Vec3::up());
  // Renormalise so a long run does not drift away from a unit rotation.
  t.localRotation = (turn * t.localRotation).normalized();
}

}  // namespace paw
