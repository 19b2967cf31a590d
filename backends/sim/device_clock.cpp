// DeviceClock: system_clock for the instant, the C library's zone database for the offset.
#include "backends/sim/device_clock.h"

#include <chrono>
#include <cmath>

#include "backends/sim/local_zone.h"

namespace paw {

std::int64_t DeviceClock::NowUtcSeconds() const {
  using namespace std::chrono;
  auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<std::int64_t>(now) + static_cast<std::int64_t>(std::floor(advanced_));
}

std::int32_t DeviceClock::UtcOffsetAt(std::int64_t utcSeconds) const {
  return LocalZoneOffsetAt(utcSeconds);
}

void DeviceClock::Advance(double seconds) {
  if (seconds > 0 && std::isfinite(seconds)) advanced_ += seconds;
}

}  // namespace paw
