// AdjustATT: asks for tracking authorisation once, when it starts; the answer changes nothing.
#pragma once

#include "platform/engine.h"

namespace paw {

class AdjustATT : public Behaviour<AdjustATT> {
 public:
  void Start() override;
};

}  // namespace paw
