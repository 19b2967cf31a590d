// PuppetSystem: the list of woken puppets and the pass over them before each physics step.
#include "engine/puppet_system.h"

#include <algorithm>

namespace paw {

PuppetSystem& PuppetSystem::Instance() {
  return Runtime::Current().PerRun<PuppetSystem>();
}

PuppetSystem::PuppetSystem() {
  // Made by Runtime::PerRun on the current runtime, and lives as long as that runtime.
  Runtime::Current().AddSubsystem(*this);
}

void PuppetSystem::Add(Puppet& puppet) {
  if (std::find(puppets_.begin(), puppets_.end(), &puppet) == puppets_.end())
    puppets_.push_back(&puppet);
}

void PuppetSystem::Remove(Puppet& puppet) {
  std::erase(puppets_, &puppet);
}

void PuppetSystem::BeforePhysicsStep(float dt) {
  // Driving only adds to the bodies' pending velocities and never calls game code, so the
  // list cannot change during the pass.
  for (Puppet* puppet : puppets_)
    if (!puppet->isDead() && puppet->isActiveAndEnabled() && !puppet->destroyRequested())
      puppet->Drive(dt);
}

}  // namespace paw
