// DeviceClock: system_clock for the instant, localtime_r for the zone offset.
#include "backends/sim/device_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace paw {

std::int64_t DeviceClock::NowUtcSeconds() const {
  using namespace std::chrono;
  auto now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  return static_cast<std::int64_t>(now) + static_cast<std::int64_t>(std::floor(advanced_));
}

std::int32_t DeviceClock::UtcOffsetSeconds() const {
  std::time_t at = static_cast<std::time_t>(NowUtcSeconds());
  std::tm local{};
  if (!localtime_r(&at, &local)) return 0;
  return static_cast<std::int32_t>(local.tm_gmtoff);
}

void DeviceClock::Advance(double seconds) {
  if (seconds > 0 && std::isfinite(seconds)) advanced_ += seconds;
}

}  // namespace paw
