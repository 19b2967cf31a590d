// The clock of a run: headless runs read the test clock at its set start and zone unless the
// device clock is asked for, the window reads the device's; settings it cannot run with stop
// the run with a reason naming them.
#include "app/clock_setup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/usage_error.h"
#include "platform/clock.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scoped_zone.h"

namespace paw {
namespace {

// Checks which clock InstallClock puts in place for a mix of settings and the headless flag. The
// constructor declares the clock settings, tests change them through Set, and InstallClock then
// reads them, so a setting has to be made before the install. What it returns is a function that
// moves the installed clock forward by seconds, as an input script would. Results are read back
// through the static Clock calls.
class ClockSetupTest : public ::testing::Test {
 protected:
  ClockSetupTest() { DeclareClockSettings(); }
  void Set(const char* key, const std::string& value) {
    // SetFromText gives back something truthy on failure. ASSERT leaves only this helper, so the
    // calling test runs on after a refused value.
    ASSERT_FALSE(Settings::SetFromText(key, value)) << key << "=" << value;
  }
  static std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  ScopedZone zone_{"UTC"};  // puts back whatever zone a test sets
  SceneFixture fixture;
};

TEST_F(ClockSetupTest, AHeadlessRunReadsTheTestClockAtItsStartInItsZoneAndScriptsMoveIt) {
  Set("clock.start", "2025-07-01T12:00:00+02:00");
  Set("clock.zone", "Europe/Berlin");
  const auto advance = InstallClock(/*headless=*/true);
  // 12:00 at +02:00 is 10:00 UTC. Local time is also held in seconds, as if the wall clock's
  // reading were UTC, hence the Z on the 12:00 below.
  EXPECT_EQ(Clock::NowUtcSeconds(), At("2025-07-01T10:00:00Z"));
  EXPECT_EQ(Clock::NowLocalSeconds(), At("2025-07-01T12:00:00Z")) << "summer time in Berlin";
  advance(90.5);
  // The halves must add up: 90.5 + 0.5 is 91 s, giving 10:01:31, while dropping fractions on each
  // call would give 10:01:30.
  advance(0.5);
  EXPECT_EQ(Clock::NowUtcSeconds(), At("2025-07-01T10:01:31Z"));
}

TEST_F(ClockSetupTest, TheDefaultsGiveTheSameTimesOnEveryMachine) {
  InstallClock(/*headless=*/true);
  EXPECT_EQ(Clock::NowUtcSeconds(), At("2025-01-15T09:00:00Z"));
  EXPECT_EQ(Clock::NowLocalSeconds(), Clock::NowUtcSeconds()) << "in UTC";
}

TEST_F(ClockSetupTest, TheWindowAndTheDeviceModeReadTheDevicesClock) {
  // Two ways to the same clock: the window with the mode left at auto, and a headless run that
  // asks for the device.
  for (const bool headless : {false, true}) {
    Set("clock.mode", headless ? "device" : "auto");
    const auto advance = InstallClock(headless);
    // The real clock moves between the two readings, so a few seconds of difference are allowed.
    EXPECT_NEAR(static_cast<double>(Clock::NowUtcSeconds()), static_cast<double>(SystemNow()), 5);
    // Advancing works on the device clock too, as an offset of two hours over the system time.
    advance(7200);
    EXPECT_NEAR(static_cast<double>(Clock::NowUtcSeconds()),
                static_cast<double>(SystemNow() + 7200), 5);
  }
}

TEST_F(ClockSetupTest, TheTestClockCanBeAskedForInTheWindow) {
  Set("clock.mode", "test");
  InstallClock(/*headless=*/false);
  EXPECT_EQ(Clock::NowUtcSeconds(), At("2025-01-15T09:00:00Z"));
}

struct BadSetting {
  const char* key;
  const char* value;
};

TEST_F(ClockSetupTest, ASettingItCannotRunWithIsRefusedNamingIt) {
  for (const BadSetting bad :
       {BadSetting{"clock.mode", "sundial"}, BadSetting{"clock.start", "yesterday"},
        BadSetting{"clock.start", "2025-02-30T00:00:00Z"},
        BadSetting{"clock.start", "2025-01-15T09:00:00"},
        BadSetting{"clock.start", "2025-01-15T09:00:00+25:00"},
        BadSetting{"clock.zone", "Mars/Olympus_Mons"}, BadSetting{"clock.zone", "../../etc/passwd"},
        BadSetting{"clock.zone", ""}}) {
    // Clears the previous bad value; otherwise a leftover clock.mode could cause the refusal meant
    // for clock.start.
    Settings::ResetToDefaults();
    // Set accepts these texts as they are; the refusal comes from InstallClock.
    Set(bad.key, bad.value);
    try {
      InstallClock(/*headless=*/true);
      ADD_FAILURE() << bad.key << "=" << bad.value << " was taken";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(bad.key), std::string::npos) << e.what();
    }
    // The settings must be checked before the clock is registered, so a refused run leaves no
    // service behind.
    EXPECT_EQ(Services::Find<IClock>(), nullptr) << "nothing installed for " << bad.value;
  }
}

TEST_F(ClockSetupTest, ZoneNamesAndPosixRulesAreTaken) {
  // POSIX rules count offsets westward, so CET-1 is an hour ahead of UTC and <+0330>-3:30 is three
  // and a half hours ahead.
  for (const char* zone : {"UTC", "Asia/Kathmandu", "America/Argentina/Buenos_Aires",
                           "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT", "<+0330>-3:30"}) {
    Settings::ResetToDefaults();
    Set("clock.zone", zone);
    EXPECT_NO_THROW(InstallClock(/*headless=*/true)) << zone;
  }
}

}  // namespace
}  // namespace paw
