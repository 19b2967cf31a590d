// RagdollLink: forwards the switch to the puppet, if it is still there.
#include "fighters/ragdoll_link.h"

namespace paw {

void RagdollLink::SetDead() {
  if (puppet) puppet->SetDead();
}

}  // namespace paw
