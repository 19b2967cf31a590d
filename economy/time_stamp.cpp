// TimeStamp: both readings are local wall-clock times; their difference is taken as plain
// readings, which is why a change of the zone's offset moves the stamp.
#include "economy/time_stamp.h"

#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "platform/store.h"

namespace paw {

namespace {
// Gives 0 for a value that matches no enumerator, which ExportToTimeStampUnit tests for before it
// divides.
int SecondsPerUnit(TimeStamp::TimeUnit unit) {
  switch (unit) {
    case TimeStamp::TimeUnit::SECOND:
      return 1;
    case TimeStamp::TimeUnit::MINUTE:
      return 60;
    case TimeStamp::TimeUnit::HOUR:
      return 3600;
    case TimeStamp::TimeUnit::DAY:
      return 86400;
  }
  return 0;
}
}  // namespace

int TimeStamp::GetCurrentTimeStamp() const {
  const std::int64_t now = Clock::NowLocalSeconds();
  const std::int64_t epoch = Clock::LocalSecondsAt(0);
  const double seconds = std::trunc(static_cast<double>(now - epoch));
  // Both limits are tested while the value is still a double, because casting one outside the int
  // range is undefined behaviour.
  if (seconds >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (seconds <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(seconds);
}

// Replaces the single stored stamp, so a caller measuring an absence has to read the old one
// first.
void TimeStamp::Record() {
  Store::SetInt(kKey, GetCurrentTimeStamp());
}

int TimeStamp::GetRecordTimeStamp() {
  if (!Store::HasKey(kKey)) Record();
  return Store::GetInt(kKey);
}

int TimeStamp::GetCurrentTimeStampUnit() const {
  return ExportToTimeStampUnit(GetCurrentTimeStamp());
}

int TimeStamp::GetRecordTimeStampUnit() {
  return ExportToTimeStampUnit(GetRecordTimeStamp());
}

// Each stamp is divided on its own, so in minutes 119 gives 1 and 120 gives 2: one second apart,
// yet one unit of difference.
int TimeStamp::ExportToTimeStampUnit(int timeStamp) const {
  const int perUnit = SecondsPerUnit(unit);
  return perUnit == 0 ? 0 : timeStamp / perUnit;
}

}  // namespace paw
