// DeviceClock: the machine's own wall clock and time zone, with an offset that scripted runs
// move forward to simulate time passing while the game is away.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace paw {

class DeviceClock final : public IClock {
 public:
  std::int64_t NowUtcSeconds() const override;
  /// The local zone's offset (TZ, else the system's zone) at that instant.
  std::int32_t UtcOffsetAt(std::int64_t utcSeconds) const override;

  /// Moves the clock forward by `seconds` (fractions accumulate); negative values are ignored.
  void Advance(double seconds);
  double advancedSeconds() const { return advanced_; }

 private:
  double advanced_ = 0;
};

}  // namespace paw
