// RewardTime: holds the real time until which the free gold stays taken. Its object is made
// on first use and kept across scene loads, so the value lives for the process.
#pragma once

#include "platform/engine.h"

namespace paw {

class RewardTime : public Behaviour<RewardTime> {
 public:
  /// Seconds of real time since start-up: 150 s after the free gold was last taken.
  float rewardTime = -0.1f;

  /// The one holder, made (on an object "RewardTime" kept across loads) when there is none.
  static RewardTime& Instance();
  /// The holder if one was made, without making one.
  static const RewardTime* Existing() { return s_instance.get(); }
  /// The free gold was taken less than 150 s of real time ago.
  static bool FreeGoldTaken();

 private:
  static inline Ref<RewardTime> s_instance;
};

}  // namespace paw
