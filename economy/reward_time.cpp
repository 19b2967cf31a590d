// RewardTime: the holder lives on its own object, kept across scene loads, so the one value
// outlives every stage of the process. A new run starts without one.
#include "economy/reward_time.h"

namespace paw {

RewardTime& RewardTime::Instance() {
  if (!s_instance) {
    GameObject& holder = GameObject::Create("RewardTime");
    s_instance = holder.AddComponent<RewardTime>();
    DontDestroyOnLoad(holder);
  }
  return *s_instance;
}

bool RewardTime::FreeGoldTaken() {
  const RewardTime* holder = Existing();
  return holder && Time::realtimeSinceStartup() < double{holder->rewardTime};
}

}  // namespace paw
