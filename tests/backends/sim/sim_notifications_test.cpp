// The desktop's notification centre: its whole state in notifications.json, rewritten
// through a temporary file at every change and read back by the next run; a damaged file is
// kept aside, said in one line, and an empty schedule takes its place.
#include "backends/sim/sim_notifications.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

// Two calls with the same id give equal channels, which the tests use to register a channel again
// without changing it.
NotificationChannel Channel(const std::string& id = "Lorvatek") {
  NotificationChannel c;
  c.id = id;
  c.name = id;
  c.description = "Generic notifications";
  return c;
}

// The text follows from the title, so "Gold waits" carries "Gold waits text". The fire time is in
// seconds since 1970 began.
LocalNotificationRequest Reminder(const std::string& title, std::int64_t fireTime) {
  return {title, title + " text", fireTime};
}

class SimNotificationsTest : public ::testing::Test {
 protected:
  // Stands for one run of the game: each call builds a new centre over the same file. The damage
  // callback captures the fixture and adds to reports, so the lines of several centres in one test
  // end up in the same list.
  SimNotifications Open() {
    SimNotifications::Options o;
    o.file = File();
    o.reportDamage = [this](const std::string& line) { reports.push_back(line); };
    return SimNotifications(o);
  }
  fs::path File() const { return dir_.path() / "notifications.json"; }
  std::string FileText() const {
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  // Finds the set-aside files by the start of their names, as the rest is chosen by the centre.
  // The order of a directory listing is unspecified, so the callers check the count before they
  // use an entry.
  std::vector<fs::path> DamagedFiles() const {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().filename().string().starts_with("notifications.json.damaged-"))
        found.push_back(entry.path());
    return found;
  }

  TempDir dir_{"sim-notifications"};
  std::vector<std::string> reports;
};

TEST_F(SimNotificationsTest, TheScheduleIsInTheFileAfterEveryChangeAndTheNextRunReadsIt) {
  {
    SimNotifications centre = Open();
    EXPECT_FALSE(fs::exists(File())) << "nothing is written before the first change";
    centre.RegisterChannel(Channel());
    centre.SendNotification(Reminder("Come back", 1000), "Lorvatek");
    centre.SendNotification(Reminder("Gold waits", 2000), "Lorvatek");
    const nlohmann::json file = nlohmann::json::parse(FileText());
    ASSERT_EQ(file.at("scheduled").size(), 2u);
    EXPECT_EQ(file["scheduled"][0]["title"], "Come back");
    // 2000 seconds are 33 minutes and 20 seconds past midnight on the first day.
    EXPECT_EQ(file["scheduled"][1]["fire_time"], "1970-01-01T00:33:20");
    EXPECT_EQ(file["channels"][0]["lock_screen_visibility"], "private");
    EXPECT_FALSE(fs::exists(File().string() + ".tmp")) << "the temporary file is renamed";
  }
  // The first centre is destroyed by now, so what this one holds can come only from the file.
  SimNotifications again = Open();
  ASSERT_EQ(again.scheduled().size(), 2u);
  EXPECT_EQ(again.scheduled()[1].text, "Gold waits text");
  EXPECT_EQ(again.scheduled()[1].fireTime, 2000);
  ASSERT_EQ(again.channels().size(), 1u);
  EXPECT_EQ(again.channels()[0].description, "Generic notifications");
  // Ids go on from where the last run stopped.
  EXPECT_EQ(again.SendNotification(Reminder("Third", 3000), "Lorvatek"), 3);
  again.CancelAllNotifications();
  EXPECT_TRUE(again.scheduled().empty());
  EXPECT_TRUE(nlohmann::json::parse(FileText()).at("scheduled").empty());
  EXPECT_TRUE(reports.empty());
}

TEST_F(SimNotificationsTest, TheChangesOfOneBatchAreWrittenOnceAtItsEnd) {
  SimNotifications centre = Open();
  centre.RegisterChannel(Channel());
  centre.SendNotification(Reminder("Before", 500), "Lorvatek");
  // The file as it stands before the batch, with one notification in it. The batch cancels that
  // one first, so a write at any point inside it would change this text.
  const std::string before = FileText();
  centre.BeginChanges();
  centre.CancelAllNotifications();
  // Rung 1 fires after 3600 seconds and Rung 50 after 180000. Fifty entries, not 51, show that the
  // cancel inside the batch took effect before the new ones were added.
  for (int k = 1; k <= 50; ++k)
    centre.SendNotification(Reminder("Rung " + std::to_string(k), k * 3600), "Lorvatek");
  EXPECT_EQ(FileText(), before) << "nothing is written inside the batch";
  EXPECT_EQ(centre.scheduled().size(), 50u) << "the schedule in memory is right meanwhile";
  centre.EndChanges();
  const nlohmann::json file = nlohmann::json::parse(FileText());
  ASSERT_EQ(file.at("scheduled").size(), 50u);
  EXPECT_EQ(file["scheduled"][49]["title"], "Rung 50");
}

// The file is replaced (a new one renamed over it) exactly when what it holds changes: the
// game registers its channel and cancels everything at each start, which should not wait
// for the disk twice when nothing was scheduled.
TEST_F(SimNotificationsTest, TheFileIsRewrittenOnlyWhenTheScheduleChanges) {
  {
    SimNotifications first = Open();
    first.RegisterChannel(Channel());
    first.CancelAllNotifications();
  }
  // Tells a replaced file by its inode number. The new file exists beside the old one until it is
  // renamed over it, so the two numbers differ; without a write the number stays the same.
  // Comparing the text would miss a rewrite with equal content.
  const auto fileId = [this] {
    struct stat info {};
    EXPECT_EQ(::stat(File().c_str(), &info), 0);
    return info.st_ino;
  };
  struct Step {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(SimNotifications&);
    bool rewrites;
  };
  // The steps run in this order on one centre and depend on each other: "nothing to cancel" needs
  // an empty schedule, and "it cancelled" needs the notification of the step before it. A new step
  // has to fit the state that the earlier ones leave.
  const Step steps[] = {
      {"the same channel again", [](SimNotifications& c) { c.RegisterChannel(Channel()); }, false},
      {"nothing to cancel", [](SimNotifications& c) { c.CancelAllNotifications(); }, false},
      {"a notification",
       [](SimNotifications& c) { c.SendNotification(Reminder("Hi", 60), "Lorvatek"); }, true},
      {"it cancelled", [](SimNotifications& c) { c.CancelAllNotifications(); }, true},
      {"a second channel", [](SimNotifications& c) { c.RegisterChannel(Channel("Other")); }, true},
  };
  SimNotifications centre = Open();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const auto before = fileId();
    step.change(centre);
    EXPECT_EQ(fileId() != before, step.rewrites);
  }
  // Reads the end state back from the file: the channel registered twice counts once, the second
  // one is there, and the notification is gone.
  SimNotifications again = Open();
  EXPECT_EQ(again.channels().size(), 2u);
  EXPECT_TRUE(again.scheduled().empty());
}

TEST_F(SimNotificationsTest, ARegisteredChannelIsUpdatedNotRepeated) {
  SimNotifications centre = Open();
  centre.RegisterChannel(Channel());
  // Has the same id and differs in importance alone, so the channel must be matched by id and its
  // stored fields replaced.
  NotificationChannel louder = Channel();
  louder.importance = NotificationImportance::High;
  centre.RegisterChannel(louder);
  ASSERT_EQ(centre.channels().size(), 1u);
  EXPECT_EQ(centre.channels()[0].importance, NotificationImportance::High);
}

TEST_F(SimNotificationsTest, ANotificationOnAnUnknownChannelIsNotScheduled) {
  LogCapture log;
  SimNotifications centre = Open();
  // -1 cannot be mistaken for a scheduled notification, whose ids count up from 1.
  EXPECT_EQ(centre.SendNotification(Reminder("Lost", 10), "Nowhere"), -1);
  EXPECT_TRUE(centre.scheduled().empty());
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("Nowhere"), std::string::npos);
}

TEST_F(SimNotificationsTest, EveryChangeIsObservedAsAnEvent) {
  SimNotifications centre = Open();
  std::vector<nlohmann::ordered_json> events;
  centre.SetObserver([&](const nlohmann::ordered_json& e) { events.push_back(e); });
  centre.RegisterChannel(Channel());
  // One day and one hour after the start of 1970, so the event's time must read 01:00:00 on the
  // second of January.
  centre.SendNotification(Reminder("Come back", 86400 + 3600), "Lorvatek");
  centre.CancelAllNotifications();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].dump(), R"({"action":"channel","id":"Lorvatek","name":"Lorvatek"})");
  EXPECT_EQ(events[1].dump(),
            R"({"action":"schedule","id":1,"channel":"Lorvatek","title":"Come back",)"
            R"("text":"Come back text","fire_time":"1970-01-02T01:00:00"})");
  // The event carries the number of notifications it removed, here the one scheduled above.
  EXPECT_EQ(events[2].dump(), R"({"action":"cancel_all","cancelled":1})");
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The text ends at its first zero byte, being a C string.
struct DamageCase {
  const char* name;
  const char* text;
};

class DamagedSchedule : public SimNotificationsTest,
                        public ::testing::WithParamInterface<DamageCase> {};

// The damage is found while the centre is opened, so the file is written before Open. Nothing is
// changed afterwards, which means the empty schedule must already be on disk by the time the
// constructor returns.
TEST_P(DamagedSchedule, IsKeptAsideSaidInOneLineAndReplacedByAnEmptySchedule) {
  WriteFile(GetParam().text);
  SimNotifications centre = Open();
  EXPECT_TRUE(centre.scheduled().empty());
  EXPECT_TRUE(centre.channels().empty());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].find('\n'), std::string::npos);
  const std::vector<fs::path> damaged = DamagedFiles();
  ASSERT_EQ(damaged.size(), 1u);
  // The path the centre gives, the file found in the folder and the path named in the report must
  // all be the same one, so a player can find the old schedule from the message.
  EXPECT_EQ(damaged[0], centre.damagedFile());
  EXPECT_NE(reports[0].find(damaged[0].string()), std::string::npos) << reports[0];
  std::ifstream kept(damaged[0], std::ios::binary);
  std::ostringstream keptText;
  keptText << kept.rdbuf();
  EXPECT_EQ(keptText.str(), GetParam().text) << "the damaged file is kept as it was";
  const nlohmann::json file = nlohmann::json::parse(FileText());
  EXPECT_TRUE(file.at("scheduled").empty());
  EXPECT_TRUE(file.at("channels").empty());
}

// The cases go from text that does not parse to JSON that parses but breaks a rule of the
// schedule: an array in place of an object, an id that is a string, an unknown importance. In the
// last one every field has the right type, but a notification holds id 4 while next_id is 2, so
// counting on from 2 would hand out 4 a second time.
INSTANTIATE_TEST_SUITE_P(
    SimNotifications, DamagedSchedule,
    ::testing::Values(
        DamageCase{"CutShort", R"({"channels":[],"scheduled":[{"id":1,"chan)"},
        DamageCase{"NotJson", "\x01\x02 garbage\n"}, DamageCase{"Empty", ""},
        DamageCase{"WrongShape", R"(["channels","scheduled"])"},
        DamageCase{"FieldOfTheWrongType",
                   R"({"channels":[],"scheduled":[{"id":"one","channel":"Lorvatek","title":"a",)"
                   R"("text":"b","fire_time_seconds":5}],"next_id":2})"},
        DamageCase{"UnknownImportance",
                   R"({"channels":[{"id":"L","name":"L","description":"","importance":"loud",)"
                   R"("can_bypass_dnd":false,"can_show_badge":false,"enable_lights":false,)"
                   R"("enable_vibration":false,"vibration_pattern":[],)"
                   R"("lock_screen_visibility":"private"}],"scheduled":[],"next_id":1})"},
        DamageCase{"IdsPastTheNextOne",
                   R"({"channels":[],"scheduled":[{"id":4,"channel":"L","title":"a","text":"b",)"
                   R"("fire_time_seconds":5}],"next_id":2})"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

TEST_F(SimNotificationsTest, AFileThatCannotBeWrittenIsSaidOnceAndTheScheduleStaysRight) {
  LogCapture log;
  SimNotifications::Options o;
  // The folder is missing and the centre must not create it, as the last check shows. Both changes
  // below fail to reach the disk, yet one error is logged and the schedule in memory keeps the
  // notification.
  o.file = dir_.path() / "missing-folder" / "notifications.json";
  SimNotifications centre(o);
  centre.RegisterChannel(Channel());
  centre.SendNotification(Reminder("Come back", 10), "Lorvatek");
  EXPECT_EQ(centre.scheduled().size(), 1u);
  EXPECT_EQ(log.errors.size(), 1u);
  EXPECT_FALSE(fs::exists(o.file.parent_path()));
}

}  // namespace
}  // namespace paw
