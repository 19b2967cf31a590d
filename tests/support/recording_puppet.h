// A puppet for fighter tests: it counts how often it was switched dead.
#pragma once

#include "fighters/puppet_link.h"

namespace paw {

class RecordingPuppet : public Behaviour<RecordingPuppet, PuppetLink> {
 public:
  void SetDead() override { ++deadCalls; }
  int deadCalls = 0;
};

}  // namespace paw
