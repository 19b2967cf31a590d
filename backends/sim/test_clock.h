// TestClock: a wall clock that stands still at a chosen instant until it is moved, so tests
// and headless runs read the same times on every machine and every run. Its zone is the
// process's local zone (TZ), which the run sets with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace paw {

class TestClock final : public IClock {
 public:
  explicit TestClock(std::int64_t startUtcSeconds) : start_(startUtcSeconds) {}

  std::int64_t NowUtcSeconds() const override;
  std::int32_t UtcOffsetAt(std::int64_t utcSeconds) const override;

  /// Moves the clock forward by `seconds` (fractions accumulate); negative values are ignored.
  void Advance(double seconds);
  /// Puts the clock at another instant (a clock set back, or forward, by the device's owner).
  void Set(std::int64_t utcSeconds);

  /// An instant written as "2025-01-15T09:00:00Z" or with an offset, "2025-01-15T10:00:00+01:00";
  /// nothing for any other text or a date that does not exist.
  static std::optional<std::int64_t> ParseInstant(const std::string& text);

 private:
  std::int64_t start_;
  double advanced_ = 0;
};

}  // namespace paw
