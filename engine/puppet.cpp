// Puppet: a placeholder until the muscle controller lands. It keeps the dead switch and
// drives nothing, so an animal's bodies simply hang on their joints.
#include "platform/puppet.h"

namespace paw {

void Puppet::SetDead() {
  dead_ = true;
}

void Puppet::Awake() {}

void Puppet::OnDestroy() {}

}  // namespace paw
