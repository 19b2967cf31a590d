// Reminders while the game is away: scheduled at the loss of focus, last notice first, each
// its delay after that moment; every focus change and every start cancel what was there; the
// random mode climbs a ladder of hour steps with texts drawn from the scene's notices.
#include "services/local_notification.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "services/local_notice.h"
#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/scoped_zone.h"

namespace paw {
namespace {

// One notice of a test scene: its delay in three parts and its title. Build() derives the text
// from the title, so a case has no text of its own.
struct NoticeValues {
  int hours, minutes, seconds;
  const char* title;
};

class LocalNotificationTest : public ::testing::Test {
 protected:
  // The zone is set before the scene and the fakes exist and is put back after they are gone,
  // because members are built in the order of their declaration and destroyed in reverse. Moving
  // zone_ below them would break that.
  LocalNotificationTest() : zone_("UTC") {}

  /// A scheduler with its notices on child objects, as the scene holds them.
  LocalNotification& Build(const std::vector<NoticeValues>& notices, bool random = false) {
    // No frame runs in here, so the scheduler has not started when Build() returns. A test can
    // still change its fields, as the ladder cases do, before its first Step().
    auto& scheduler = fixture.Spawn<LocalNotification>("LocalNotification");
    scheduler.useRandomTime = random;
    for (const NoticeValues& v : notices) {
      auto& notice = GameObject::Create(std::string("Notice ") + v.title, &scheduler.transform())
                         .AddComponent<LocalNotice>();
      notice.hours = v.hours;
      notice.minutes = v.minutes;
      notice.seconds = v.seconds;
      notice.title = v.title;
      // The text differs from the title by one character, so a check can tell which of the two
      // fields was sent.
      notice.text = std::string(v.title) + "!";
      scheduler.notifications.emplace_back(notice);
    }
    return scheduler;
  }
  // The tests read this after Focus() and take it as the moment of the loss, so the frame stepped
  // there must not move the clock on to another second.
  std::int64_t Now() const { return Clock::NowLocalSeconds(); }
  // A frame follows the posted change, so the scheduler has dealt with it by the time this returns
  // and the recorded calls can be checked at once.
  void Focus(bool hasFocus) {
    fixture.runtime().PostFocus(hasFocus);
    fixture.Step();
  }

  ScopedZone zone_;
  SceneFixture fixture;
  FakeServices fakes;
};

TEST_F(LocalNotificationTest, StartRegistersTheGamesChannelThenCancelsWhatWasScheduled) {
  Build({{1, 0, 0, "A"}});
  fixture.Step();
  // The whole call list is compared, so the order counts too, and a notice sent at the start would
  // fail the test.
  EXPECT_EQ(fakes.notifications->calls,
            (std::vector<std::string>{"channel Lorvatek", "cancel all"}));
  const NotificationChannel& channel = fakes.notifications->channels.at(0);
  EXPECT_EQ(channel.name, "Lorvatek");
  EXPECT_EQ(channel.description, "Generic notifications");
  EXPECT_EQ(channel.importance, NotificationImportance::Default);
  EXPECT_EQ(channel.lockScreenVisibility, LockScreenVisibility::Private);
  EXPECT_FALSE(channel.canBypassDnd || channel.canShowBadge || channel.enableLights ||
               channel.enableVibration);
  EXPECT_TRUE(channel.vibrationPattern.empty());
}

TEST_F(LocalNotificationTest, LosingFocusSchedulesEveryNoticeLastFirstFromThatMoment) {
  Build({{3, 0, 0, "Rematch"}, {24, 30, 15, "Gold"}, {0, 0, 45, "Soon"}});
  fixture.Step();
  // Fire times count from the loss of focus, not from the start of the game.
  fakes.clock->Advance(5000);
  // The start has already recorded its channel and its cancel; dropping them leaves just the calls
  // made by the loss of focus.
  fakes.notifications->calls.clear();
  Focus(false);
  const std::int64_t lost = Now();
  // The order is that of the list reversed, not that of the fire times: Soon at 45 s, then Gold at
  // 86400 + 1800 + 15 = 88215 s, then Rematch at 10800 s.
  EXPECT_EQ(fakes.notifications->calls,
            (std::vector<std::string>{
                "cancel all", "send Lorvatek " + std::to_string(lost + 45) + " Soon",
                "send Lorvatek " + std::to_string(lost + 24 * 3600 + 30 * 60 + 15) + " Gold",
                "send Lorvatek " + std::to_string(lost + 3 * 3600) + " Rematch"}));
  EXPECT_EQ(fakes.notifications->scheduled.back().text, "Rematch!");
}

TEST_F(LocalNotificationTest, EveryFocusChangeCancelsFirstSoOneSetIsScheduledAtMost) {
  Build({{1, 0, 0, "A"}, {2, 0, 0, "B"}});
  fixture.Step();
  Focus(false);
  // A second loss with no return of focus between them. Without the cancel, the two notices would
  // be there twice and the size would be 4.
  Focus(false);
  EXPECT_EQ(fakes.notifications->scheduled.size(), 2u) << "two losses leave one set";
  fakes.notifications->calls.clear();
  Focus(true);
  EXPECT_EQ(fakes.notifications->calls, std::vector<std::string>{"cancel all"});
  EXPECT_TRUE(fakes.notifications->scheduled.empty());
  Focus(true);
  EXPECT_TRUE(fakes.notifications->scheduled.empty()) << "nothing again until focus is lost";
}

TEST_F(LocalNotificationTest, RandomModeClimbsALadderOfHourStepsWithTextsDrawnFromTheNotices) {
  LocalNotification& scheduler =
      Build({{0, 10, 5, "A"}, {7, 20, 0, "B"}, {50, 0, 30, "C"}}, /*random=*/true);
  // The start replaces the list with the rungs of the ladder, so the references to the templates
  // have to be copied before the first frame.
  const std::vector<Ref<LocalNotice>> templates = scheduler.notifications;
  fixture.Step();
  ASSERT_EQ(scheduler.notifications.size(), 10u);
  std::map<std::string, int> drawn;
  for (size_t k = 0; k < scheduler.notifications.size(); ++k) {
    const LocalNotice& rung = *scheduler.notifications[k];
    // The rungs stand at 12, 24 and so on up to 120 hours. The templates' own hours, 0, 7 and 50,
    // play no part.
    EXPECT_EQ(rung.hours, 12 * static_cast<int>(k + 1));
    // The rungs hang under the scheduler's object, as the templates do, so they share its
    // lifetime.
    EXPECT_EQ(&rung.transform().parent()->gameObject(), &scheduler.gameObject());
    // The rung keeps its template's minutes, seconds, title and text.
    const LocalNotice* source = nullptr;
    // The three titles differ, so a rung's title is enough to find the template it was cloned
    // from.
    for (const Ref<LocalNotice>& t : templates)
      if (t->title == rung.title) source = t.get();
    ASSERT_NE(source, nullptr) << rung.title;
    EXPECT_NE(source, &rung) << "a clone, not the template";
    EXPECT_EQ(rung.minutes, source->minutes);
    EXPECT_EQ(rung.seconds, source->seconds);
    EXPECT_EQ(rung.text, source->text);
    ++drawn[rung.title];
  }
  // This rests on chance: if the three notices are equally likely, ten draws all agree once in 3^9
  // = 19683 runs.
  EXPECT_GE(drawn.size(), 2u) << "the texts are drawn, not all the same";
  // The templates stay as they were.
  EXPECT_EQ(templates[0]->hours, 0);
  EXPECT_EQ(templates[1]->hours, 7);
  EXPECT_EQ(templates[2]->hours, 50);

  Focus(false);
  const auto& sent = fakes.notifications->scheduled;
  ASSERT_EQ(sent.size(), 10u);
  const std::int64_t lost = Now();
  for (size_t i = 0; i < sent.size(); ++i) {
    // Sending runs backwards through the list, so sent[0] belongs to index 9 and sent[9] to index
    // 0. A top rung drawn from B, for example, fires 120 * 3600 + 20 * 60 = 433200 s after the
    // loss.
    const LocalNotice& rung = *scheduler.notifications[sent.size() - 1 - i];
    EXPECT_EQ(sent[i].fireTime, lost + rung.hours * 3600 + rung.minutes * 60 + rung.seconds)
        << "120 hours first, 12 hours last";
  }
}

struct LadderCase {
  int interval, max;
  size_t rungs;
};

// The count is a whole-number division: 120 / 12 gives 10, 100 / 24 gives 4 with the rest dropped,
// 4 / 5 gives 0 and 1 / 1 gives 1.
TEST_F(LocalNotificationTest, TheLadderHasMaxOverIntervalRungsAndNoneBelowOneStep) {
  for (const LadderCase c : {LadderCase{12, 120, 10}, LadderCase{24, 100, 4}, LadderCase{5, 4, 0},
                             LadderCase{1, 1, 1}}) {
    LocalNotification& scheduler = Build({{0, 0, 0, "A"}}, /*random=*/true);
    // Both values must be in place before the first frame, since the ladder is built when the
    // scheduler starts.
    scheduler.randomTimeInterval = c.interval;
    scheduler.randomTimeMax = c.max;
    fixture.Step();
    EXPECT_EQ(scheduler.notifications.size(), c.rungs) << c.max << " / " << c.interval;
    // The extra frame lets the destruction take effect, so the next case begins without this
    // scheduler.
    Destroy(scheduler.gameObject());
    fixture.Step();
  }
}

TEST_F(LocalNotificationTest, ASceneReloadCancelsAndDrawsAFreshLadderFromTheUntouchedTemplates) {
  // The builder runs again at each load and makes a new template, so the second ladder cannot grow
  // out of the rungs of the first.
  SceneManager::Register("Reminders", [] {
    auto& scheduler = GameObject::Create("LocalNotification").AddComponent<LocalNotification>();
    scheduler.useRandomTime = true;
    auto& notice = GameObject::Create("Notice", &scheduler.transform()).AddComponent<LocalNotice>();
    notice.title = "Back";
    notice.minutes = 5;
    scheduler.notifications.emplace_back(notice);
  });
  fixture.runtime().LoadSceneNow("Reminders");
  fixture.Step();
  Focus(false);
  ASSERT_EQ(fakes.notifications->scheduled.size(), 10u);
  fixture.runtime().LoadSceneNow("Reminders");
  fixture.Step();
  // No focus change was posted since the reload, so the empty list can come from the start alone.
  EXPECT_TRUE(fakes.notifications->scheduled.empty()) << "the new scheduler's start cancels";
  auto* scheduler = FindObjectOfType<LocalNotification>();
  ASSERT_NE(scheduler, nullptr);
  EXPECT_EQ(scheduler->notifications.size(), 10u);
  // A count of 22 would mean that the notices of the old scene had outlived the reload.
  EXPECT_EQ(FindObjectsOfType<LocalNotice>().size(), 11u) << "one template and ten rungs";
}

}  // namespace
}  // namespace paw
