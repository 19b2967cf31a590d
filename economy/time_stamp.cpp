// TimeStamp: both readings are local wall-clock times; their difference is taken as plain
// readings, which is why a change of the zone's offset moves the stamp.
#include "economy/time_stamp.h"

#include "platform/clock.h"
#include "platform/saturating.h"
#include "platform/store.h"

namespace paw {

namespace {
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
  // A unit value outside the four enumerators, which a stored number could hold, gives 0; both
  // callers test for that before dividing.
  return 0;
}
}  // namespace

std::int64_t TimeStamp::CurrentSeconds() const {
  return Clock::NowLocalSeconds() - Clock::LocalSecondsAt(0);
}

int TimeStamp::GetCurrentTimeStamp() const {
  return SaturateToInt(CurrentSeconds());
}

void TimeStamp::Record() {
  // The clock is read once, so both keys describe the same instant.
  const std::int64_t now = CurrentSeconds();
  Store::SetInt(kKey, SaturateToInt(now));
  // The subtraction is done in 64 bits before the clamp: a stamp of 2147483648 no longer fits the
  // first key, but is stored here as 411793968.
  Store::SetInt(kLaterKey, SaturateToInt(now - kLaterEpoch));
}

std::int64_t TimeStamp::RecordedSeconds() {
  // With only the older key present nothing is written, so that recording survives and is returned
  // below.
  if (!Store::HasKey(kKey) && !Store::HasKey(kLaterKey)) Record();
  if (Store::HasKey(kLaterKey)) return kLaterEpoch + Store::GetInt(kLaterKey);
  return Store::GetInt(kKey);
}

std::int64_t TimeStamp::ToUnit(std::int64_t seconds) const {
  const int perUnit = SecondsPerUnit(unit);
  return perUnit == 0 ? 0 : seconds / perUnit;
}

int TimeStamp::GetRecordTimeStamp() {
  if (!Store::HasKey(kKey)) Record();
  return Store::GetInt(kKey);
}

int TimeStamp::GetCurrentTimeStampUnit() const {
  // Dividing before clamping keeps the result rising: 2147483700 seconds in minutes is 35791395,
  // well within int.
  return SaturateToInt(ToUnit(CurrentSeconds()));
}

int TimeStamp::GetRecordTimeStampUnit() {
  return SaturateToInt(ToUnit(RecordedSeconds()));
}

int TimeStamp::ExportToTimeStampUnit(int timeStamp) const {
  const int perUnit = SecondsPerUnit(unit);
  return perUnit == 0 ? 0 : timeStamp / perUnit;
}

}  // namespace paw
