// Time stamps and gold for coming back: a stamp is the local wall-clock reading counted from
// the local reading of the epoch, so it follows the zone's offset; an absence counts in whole
// units of both stamps; 20 of them show the panel and renew the stamp, fewer change nothing.
#include "economy/time_stamp.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "economy/offline_gold.h"
#include "economy/shop.h"
#include "platform/ui.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scoped_zone.h"

namespace paw {
namespace {

using Unit = TimeStamp::TimeUnit;

// ---------------------------------------------------------------- one reading

struct StampCase {
  const char* name;
  const char* zone;
  const char* now;
  Unit unit;
  int stamp;      // seconds
  int stampUnit;  // in `unit`
};

class StampReading : public ::testing::TestWithParam<StampCase> {};

TEST_P(StampReading, TheStampFollowsTheZonesOffsetSince1970) {
  const StampCase c = GetParam();
  SceneFixture fixture;
  ScopedZone zone(c.zone);
  InstallTestClock(c.now);
  auto& stamps = fixture.Spawn<TimeStamp>("TimeStamp");
  stamps.unit = c.unit;
  EXPECT_EQ(stamps.GetCurrentTimeStamp(), c.stamp);
  EXPECT_EQ(stamps.GetCurrentTimeStampUnit(), c.stampUnit);
  EXPECT_EQ(stamps.ExportToTimeStampUnit(c.stamp), c.stampUnit);
}

constexpr int kJan15 = 1736931600;  // 2025-01-15T09:00:00Z in Unix seconds
constexpr int kJul1 = 1751371200;   // 2025-07-01T12:00:00Z
constexpr int kMax = std::numeric_limits<int>::max();

INSTANTIATE_TEST_SUITE_P(
    TimeStamp, StampReading,
    ::testing::Values(
        // Zones whose offset is what it was in 1970 read Unix time.
        StampCase{"UtcIsUnixTime", "UTC", "2025-01-15T09:00:00Z", Unit::SECOND, kJan15, kJan15},
        StampCase{"FixedZoneIsUnixTime", "Asia/Tokyo", "2025-01-15T09:00:00Z", Unit::MINUTE, kJan15,
                  kJan15 / 60},
        StampCase{"WinterTimeInBerlinIsUnixTime", "Europe/Berlin", "2025-01-15T09:00:00Z",
                  Unit::HOUR, kJan15, kJan15 / 3600},
        // Summer time runs an hour ahead; London was an hour ahead all through 1970, so its
        // winter runs an hour behind.
        StampCase{"SummerTimeRunsAnHourAhead", "Europe/Berlin", "2025-07-01T12:00:00Z",
                  Unit::SECOND, kJul1 + 3600, kJul1 + 3600},
        StampCase{"PosixRuleSummerTime", "CET-1CEST,M3.5.0,M10.5.0/3", "2025-07-01T12:00:00Z",
                  Unit::DAY, kJul1 + 3600, (kJul1 + 3600) / 86400},
        StampCase{"LondonWinterRunsAnHourBehind", "Europe/London", "2025-01-15T09:00:00Z",
                  Unit::SECOND, kJan15 - 3600, kJan15 - 3600},
        // Early 2038 the count stops at the top of the 32-bit range.
        StampCase{"LastSecondBefore2038Limit", "UTC", "2038-01-19T03:14:07Z", Unit::SECOND, kMax,
                  kMax},
        // (The minutes and longer units of the absence test go on counting; see below.)
        StampCase{"Past2038StaysAtTheLimit", "UTC", "2038-03-01T00:00:00Z", Unit::SECOND, kMax,
                  kMax},
        // Before the epoch: negative stamps, converted toward zero.
        StampCase{"MinusFiftyNineSecondsIsZeroMinutes", "UTC", "1969-12-31T23:59:01Z", Unit::MINUTE,
                  -59, 0},
        StampCase{"MinusSixtySecondsIsMinusOneMinute", "UTC", "1969-12-31T23:59:00Z", Unit::MINUTE,
                  -60, -1},
        // Unit boundaries: the last second of a minute or day and the first of the next.
        StampCase{"LastSecondOfAMinute", "UTC", "2025-01-15T09:00:59Z", Unit::MINUTE, kJan15 + 59,
                  kJan15 / 60},
        StampCase{"FirstSecondOfTheNextMinute", "UTC", "2025-01-15T09:01:00Z", Unit::MINUTE,
                  kJan15 + 60, kJan15 / 60 + 1},
        StampCase{"LastSecondOfADay", "UTC", "2025-01-15T23:59:59Z", Unit::DAY, 1736985599, 20103},
        StampCase{"FirstSecondOfTheNextDay", "UTC", "2025-01-16T00:00:00Z", Unit::DAY, 1736985600,
                  20104}),
    [](const ::testing::TestParamInfo<StampCase>& info) { return info.param.name; });

struct ConversionCase {
  Unit unit;
  int seconds;
  int inUnit;
};

TEST(TimeStampConversion, TruncatesTowardZeroAndAnUnknownUnitGivesZero) {
  const ConversionCase cases[] = {
      {Unit::SECOND, -7, -7},         {Unit::MINUTE, -59, 0},        {Unit::MINUTE, -60, -1},
      {Unit::MINUTE, -61, -1},        {Unit::MINUTE, 119, 1},        {Unit::HOUR, -3599, 0},
      {Unit::HOUR, 7200, 2},          {Unit::DAY, -86400, -1},       {Unit::DAY, 86399, 0},
      {static_cast<Unit>(4), 999, 0}, {static_cast<Unit>(-1), 60, 0}};
  TimeStamp stamps;
  for (const ConversionCase& c : cases) {
    stamps.unit = c.unit;
    EXPECT_EQ(stamps.ExportToTimeStampUnit(c.seconds), c.inUnit)
        << c.seconds << " s in unit " << static_cast<int>(c.unit);
  }
}

// ---------------------------------------------------------------- absences

struct AbsenceCase {
  const char* name;
  const char* zoneAway;  // where the game lost focus
  const char* leftAt;
  const char* zoneBack;  // where it regained it
  const char* backAt;
  Unit unit = Unit::MINUTE;
  int earnGold = 50;
  bool panel = false;    // the offer is shown
  bool renewed = false;  // the stamp is recorded again at the check
};

class Absence : public ::testing::TestWithParam<AbsenceCase> {
 protected:
  // The offer as a scene holds it: the stamp keeper, the wallet and the panel.
  void Build(const AbsenceCase& c) {
    stamps = &fixture.Spawn<TimeStamp>("TimeStamp");
    stamps->unit = c.unit;
    shop = &fixture.Spawn<Shop>("Shop");
    offer = &fixture.Spawn<OfflineGold>("OfflineGold");
    offer->timeStamp = *stamps;
    offer->shop = *shop;
    offer->earnGold = c.earnGold;
    GameObject& panel = GameObject::Create("offlineUI");
    panel.SetActive(false);
    offer->offlineUI = panel;
    offer->goldText = GameObject::Create("goldText", &panel.transform()).AddComponent<Text>();
    offer->originalGoldButton = GameObject::Create("originalGoldButton", &panel.transform());
    fixture.Step();
  }

  SceneFixture fixture;
  TimeStamp* stamps = nullptr;
  Shop* shop = nullptr;
  OfflineGold* offer = nullptr;
};

TEST_P(Absence, TwentyUnitsAwayOfferTheGoldFewerChangeNothing) {
  const AbsenceCase c = GetParam();
  ScopedZone zone(c.zoneAway);
  TestClock& clock = InstallTestClock(c.leftAt);
  Build(c);
  fixture.runtime().PostFocus(false);
  fixture.Step();
  const int recorded = fixture.store().GetInt(TimeStamp::kKey);
  EXPECT_EQ(recorded, stamps->GetCurrentTimeStamp()) << "the stamp is recorded on focus loss";
  const int recordedUnit = stamps->GetRecordTimeStampUnit();

  zone.MoveTo(c.zoneBack);
  clock.Set(At(c.backAt));
  fixture.runtime().PostFocus(true);
  fixture.Step();
  EXPECT_EQ(offer->offlineUI->activeSelf(), c.panel);
  EXPECT_EQ(offer->goldText->text, c.panel ? std::to_string(c.earnGold * 2) : "");
  EXPECT_EQ(offer->currentTimeStampUnit, stamps->GetCurrentTimeStampUnit());
  EXPECT_EQ(offer->recordedTimeStampUnit, recordedUnit);
  EXPECT_EQ(fixture.store().GetInt(TimeStamp::kKey),
            c.renewed ? stamps->GetCurrentTimeStamp() : recorded);
  EXPECT_EQ(shop->GetGold(), 0) << "nothing is paid before the player collects";
}

INSTANTIATE_TEST_SUITE_P(
    OfflineGold, Absence,
    ::testing::Values(
        AbsenceCase{"NineteenMinutes", "Asia/Tokyo", "2025-01-15T09:00:00Z", "Asia/Tokyo",
                    "2025-01-15T09:19:59Z"},
        AbsenceCase{"TwentyMinutes", "Asia/Tokyo", "2025-01-15T09:00:00Z", "Asia/Tokyo",
                    "2025-01-15T09:20:00Z", Unit::MINUTE, 50, true, true},
        // Whole minutes of both stamps: nineteen minutes and a second can pass 20 boundaries.
        AbsenceCase{"NineteenMinutesAcrossTwentyMinuteBoundaries", "UTC", "2025-01-15T09:00:59Z",
                    "UTC", "2025-01-15T09:20:00Z", Unit::MINUTE, 50, true, true},
        AbsenceCase{"NineteenDaysAndASecondAcrossTwentyMidnights", "UTC", "2025-01-01T23:59:59Z",
                    "UTC", "2025-01-21T00:00:00Z", Unit::DAY, 50, true, true},
        AbsenceCase{"AlmostTwentyDaysWithinNineteenMidnights", "UTC", "2025-01-01T00:00:00Z", "UTC",
                    "2025-01-20T23:59:59Z", Unit::DAY},
        // Summer time begins: a quarter of an hour away reads as an hour and a quarter.
        AbsenceCase{"SpringForwardLengthensTheAbsence", "Europe/Berlin", "2025-03-30T00:50:00Z",
                    "Europe/Berlin", "2025-03-30T01:05:00Z", Unit::MINUTE, 50, true, true},
        // Summer time ends: three quarters of an hour away read as a quarter hour back.
        AbsenceCase{"FallBackShortensTheAbsence", "Europe/Berlin", "2025-10-26T00:30:00Z",
                    "Europe/Berlin", "2025-10-26T01:15:00Z"},
        // Kathmandu has moved a quarter of an hour since 1970: ten minutes read as 25.
        AbsenceCase{"TravelToAZoneThatMovedSince1970", "UTC", "2025-01-15T09:00:00Z",
                    "Asia/Kathmandu", "2025-01-15T09:10:00Z", Unit::MINUTE, 50, true, true},
        // New York and Berlin keep their 1970 offsets in winter: travel alone changes nothing.
        AbsenceCase{"TravelBetweenZonesThatKeptTheirOffsets", "Europe/Berlin",
                    "2025-01-15T09:00:00Z", "America/New_York", "2025-01-15T09:15:00Z"},
        AbsenceCase{"ClockSetBack", "UTC", "2025-01-15T09:00:00Z", "UTC", "2025-01-14T09:00:00Z"},
        // The 32-bit stamp stops early in 2038; absences are measured past it all the same.
        AbsenceCase{"PastThe2038LimitAnAbsenceIsStillSeen", "UTC", "2038-02-01T00:00:00Z", "UTC",
                    "2038-06-01T00:00:00Z", Unit::MINUTE, 50, true, true},
        AbsenceCase{"TwentyMinutesIn2040", "UTC", "2040-03-01T12:00:00Z", "UTC",
                    "2040-03-01T12:20:00Z", Unit::MINUTE, 50, true, true},
        AbsenceCase{"NineteenMinutesIn2040", "UTC", "2040-03-01T12:00:00Z", "UTC",
                    "2040-03-01T12:19:59Z"},
        AbsenceCase{"AcrossThe2038Limit", "UTC", "2038-01-19T03:00:00Z", "UTC",
                    "2038-01-19T04:00:00Z", Unit::MINUTE, 50, true, true},
        AbsenceCase{"NoGoldNoPanelButTheStampIsRenewed", "UTC", "2025-01-15T09:00:00Z", "UTC",
                    "2025-01-15T10:00:00Z", Unit::MINUTE, 0, false, true},
        // The least gold that opens the panel.
        AbsenceCase{"OneGoldOpensThePanel", "UTC", "2025-01-15T09:00:00Z", "UTC",
                    "2025-01-15T10:00:00Z", Unit::MINUTE, 1, true, true},
        AbsenceCase{"NegativeGoldNoPanelButTheStampIsRenewed", "UTC", "2025-01-15T09:00:00Z", "UTC",
                    "2025-01-15T10:00:00Z", Unit::MINUTE, -5, false, true}),
    [](const ::testing::TestParamInfo<AbsenceCase>& info) { return info.param.name; });

// ---------------------------------------------------------------- the rest of the offer

class OfflineGoldTest : public Absence {};

TEST_F(OfflineGoldTest, AFreshInstallRecordsAtTheFirstFocusAndShowsNothing) {
  ScopedZone zone("UTC");
  InstallTestClock("2025-01-15T09:00:00Z");
  Build({});
  ASSERT_FALSE(fixture.store().HasKey(TimeStamp::kKey));
  fixture.runtime().PostFocus(true);
  fixture.Step();
  EXPECT_EQ(fixture.store().GetInt(TimeStamp::kKey), kJan15);
  EXPECT_FALSE(offer->offlineUI->activeSelf());
}

TEST_F(OfflineGoldTest, AStampFromBeforeTheLaterKeyIsStillReadAndBothAreRecorded) {
  ScopedZone zone("UTC");
  InstallTestClock("2025-01-15T09:25:00Z");
  fixture.store().SetInt(TimeStamp::kKey, kJan15);
  Build({});
  fixture.runtime().PostFocus(true);
  fixture.Step();
  EXPECT_TRUE(offer->offlineUI->activeSelf()) << "25 minutes since the old stamp";
  EXPECT_EQ(fixture.store().GetInt(TimeStamp::kKey), kJan15 + 25 * 60);
  EXPECT_EQ(fixture.store().GetInt(TimeStamp::kLaterKey),
            kJan15 + 25 * 60 - TimeStamp::kLaterEpoch);
}

TEST_F(OfflineGoldTest, EveryFocusLossRecordsAgainSoTheAbsenceCountsFromTheLastOne) {
  ScopedZone zone("UTC");
  TestClock& clock = InstallTestClock("2025-01-15T09:00:00Z");
  Build({});
  fixture.runtime().PostFocus(false);
  fixture.Step();
  clock.Advance(15 * 60);
  fixture.runtime().PostFocus(true);
  fixture.Step();
  fixture.runtime().PostFocus(false);
  fixture.Step();
  EXPECT_EQ(fixture.store().GetInt(TimeStamp::kKey), kJan15 + 15 * 60);
  clock.Advance(10 * 60);
  fixture.runtime().PostFocus(true);
  fixture.Step();
  EXPECT_FALSE(offer->offlineUI->activeSelf()) << "10 minutes since the last loss of focus";
}

TEST_F(OfflineGoldTest, EachCollectionHidesThePanelAndPaysItsAmountCallingBothPaysBoth) {
  ScopedZone zone("UTC");
  InstallTestClock("2025-01-15T09:00:00Z");
  Build({});
  offer->offlineUI->SetActive(true);
  offer->Gain2XGold();
  EXPECT_FALSE(offer->offlineUI->activeSelf());
  EXPECT_EQ(shop->GetGold(), 100);
  offer->offlineUI->SetActive(true);
  offer->GainOriginalGold();
  EXPECT_FALSE(offer->offlineUI->activeSelf());
  EXPECT_EQ(shop->GetGold(), 150);
}

TEST_F(OfflineGoldTest, ThePlainChoiceAppearsAfterTwoSecondsOfGameTimeAndWaitsWhilePaused) {
  ScopedZone zone("UTC");
  InstallTestClock("2025-01-15T09:00:00Z");
  Build({});
  GameObject& plain = *offer->originalGoldButton;
  EXPECT_FALSE(plain.activeSelf()) << "hidden when the offer starts";
  fixture.SetFrameDelta(0.25);
  Time::SetTimeScale(0);
  fixture.Simulate(5);
  EXPECT_FALSE(plain.activeSelf()) << "a paused game holds the plain choice back";
  Time::SetTimeScale(1);
  fixture.Simulate(1.75f);
  EXPECT_FALSE(plain.activeSelf()) << "2 s of game time have not passed yet";
  fixture.Simulate(0.75f);
  EXPECT_TRUE(plain.activeSelf());
}

TEST_F(OfflineGoldTest, TheStampIsRecordedWhenTheOfferGoesWithItsScene) {
  ScopedZone zone("UTC");
  TestClock& clock = InstallTestClock("2025-01-15T09:00:00Z");
  fixture.LoadScene("OfferStage", [] {
    auto& stamps = GameObject::Create("TimeStamp").AddComponent<TimeStamp>();
    GameObject::Create("OfflineGold").AddComponent<OfflineGold>().timeStamp = stamps;
  });
  fixture.Step();
  clock.Advance(3600);
  fixture.LoadScene("Elsewhere", [] { GameObject::Create("Nothing"); });
  EXPECT_EQ(fixture.store().GetInt(TimeStamp::kKey), kJan15 + 3600);
}

}  // namespace
}  // namespace paw
