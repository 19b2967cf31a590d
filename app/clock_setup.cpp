// Clock settings and their installation; values are checked before anything is installed, so
// a bad --set stops the run with its reason.
#include "app/clock_setup.h"

#include <memory>
#include <optional>
#include <string>

#include "app/message_text.h"
#include "app/usage_error.h"
#include "backends/sim/device_clock.h"
#include "backends/sim/local_zone.h"
#include "backends/sim/test_clock.h"
#include "platform/clock.h"
#include "platform/settings.h"

namespace paw {

namespace {
// Chooses the clock the game reads through Services. DeclareClockSettings registers the three
// settings with their defaults, and InstallClock later reads whatever values they then hold,
// installs a device or test clock, and returns a function that advances that same clock.
constexpr char kMode[] = "clock.mode";
constexpr char kStart[] = "clock.start";
constexpr char kZone[] = "clock.zone";
}  // namespace

void DeclareClockSettings() {
  Settings::Declare(kMode, std::string("auto"),
                    "Which wall clock the game reads: test (starts at clock.start in clock.zone "
                    "and moves only by --input clock_advance lines), device (the machine's own "
                    "clock and zone), or auto (test without a window, device with one)");
  Settings::Declare(kStart, std::string("2025-01-15T09:00:00Z"),
                    "Start instant of the test clock, as 2025-01-15T09:00:00Z or with an offset "
                    "such as +01:00");
  Settings::Declare(kZone, std::string("UTC"),
                    "Time zone of the test clock: a zone database name (Europe/Berlin) or a "
                    "POSIX rule (CET-1CEST,M3.5.0,M10.5.0/3)");
}

std::function<void(double seconds)> InstallClock(bool headless) {
  const std::string mode = Settings::GetString(kMode);
  if (mode != "auto" && mode != "test" && mode != "device")
    throw UsageError("setting \"clock.mode\" wants auto, test or device, got " + QuotedText(mode));
  // An explicit mode wins over headless; only auto looks at it.
  if (mode == "device" || (mode == "auto" && !headless)) {
    auto device = std::make_unique<DeviceClock>();
    // Taken before the move, since Services owns the clock afterwards. The returned function holds
    // this bare pointer, so it must not be called once that clock has been replaced or destroyed.
    DeviceClock* clock = device.get();
    Services::Set<IClock>(std::move(device));
    return [clock](double seconds) { clock->Advance(seconds); };
  }
  // Reached only for the test clock, so a bad clock.start or clock.zone goes unreported when the
  // device clock is chosen.
  const std::string start = Settings::GetString(kStart);
  const std::optional<std::int64_t> instant = TestClock::ParseInstant(start);
  if (!instant)
    throw UsageError("setting \"clock.start\" wants an instant such as 2025-01-15T09:00:00Z, got " +
                     QuotedText(start));
  const std::string zone = Settings::GetString(kZone);
  if (!IsKnownZone(zone))
    throw UsageError("setting \"clock.zone\" wants a time zone such as Europe/Berlin or UTC, got " +
                     QuotedText(zone));
  // Changes the zone of the whole process, so it waits until both the instant and the zone have
  // passed their checks.
  UseZone(zone);
  auto test = std::make_unique<TestClock>(*instant);
  TestClock* clock = test.get();
  Services::Set<IClock>(std::move(test));
  return [clock](double seconds) { clock->Advance(seconds); };
}

}  // namespace paw
