// A haptics service for tests: it keeps every pattern played, in order.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/haptics.h"

namespace paw {

class RecordingHaptics final : public IHaptics {
 public:
  void Play(HapticPattern pattern) override { played.push_back(pattern); }
  int Count(HapticPattern pattern) const {
    return static_cast<int>(std::count(played.begin(), played.end(), pattern));
  }
  std::vector<HapticPattern> played;
};

}  // namespace paw
