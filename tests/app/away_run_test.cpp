// Time away in a headless run of the executable, scripted with focus changes and clock
// advances: 25 minutes away offer the gold for coming back, which the player collects
// doubled (save.db); losing focus leaves the reminders in notifications.json and the trace,
// regaining it empties the schedule; a damaged schedule is said in one line and kept aside.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/save_reader.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

class AwayRunTest : public ::testing::Test {
 protected:
  int Run(const std::string& script, const std::string& frames, const std::string& more = "") {
    std::ofstream(dir_ / "input.jsonl") << script;
    const std::string command =
        "cd '" + dir_.string() + "' && '" + PAW_EXE + "' --headless --frames " + frames +
        " --input input.jsonl --trace t.jsonl --data-dir D " + more + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Err() const {
    std::ifstream in(dir_ / "err.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> events;
    std::ifstream in(dir_ / "t.jsonl");
    for (std::string line; std::getline(in, line);) {
      nlohmann::json e = nlohmann::json::parse(line);
      if (e["ev"] == ev) events.push_back(std::move(e));
    }
    return events;
  }
  nlohmann::json Schedule() const {
    std::ifstream in(dir_ / "D" / "notifications.json");
    return nlohmann::json::parse(in);
  }
  std::map<std::string, long long> Prefs() const { return paw::Prefs(dir_ / "D" / "save.db"); }

  TempDir temp_{"pawstrike-away"};
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
};

// The test clock's default start, 2025-01-15T09:00:00Z, in Unix seconds (the zone is UTC).
constexpr int kStart = 1736931600;

TEST_F(AwayRunTest, TwentyFiveMinutesAwayPayTheGoldAndTheRemindersComeAndGoWithFocus) {
  // Focus goes at frame 5, the clock jumps 1500 s (25 minutes) at frame 6 and focus returns at
  // frame 7; the click at frame 20 leaves the offer time to appear.
  ASSERT_EQ(Run("{\"frame\":5,\"focus\":false}\n"
                "{\"frame\":6,\"clock_advance\":1500}\n"
                "{\"frame\":7,\"focus\":true}\n"
                "{\"frame\":20,\"click\":\"offlineGold2XButton\"}\n",
                "30"),
            0)
      << Err();
  const auto prefs = Prefs();
  EXPECT_EQ(prefs.at("Gold"), 300) << "150 for coming back, doubled";
  EXPECT_EQ(prefs.at("TimeStamp"), kStart + 1500) << "renewed by the absence that counted";

  const auto events = Events("notification");
  std::vector<std::string> seen;
  for (const auto& e : events)
    seen.push_back(e["action"].get<std::string>() + "@" + std::to_string(e["frame"].get<int>()));
  // Old reminders are cancelled before the four new ones are scheduled at frame 5, so repeated
  // losses of focus do not pile them up. The order also fixes the indices used below: 3 is the
  // first reminder scheduled, 6 the last.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"channel@1", "cancel_all@1", "cancel_all@5", "schedule@5",
                                      "schedule@5", "schedule@5", "schedule@5", "cancel_all@7"}));
  ASSERT_GE(events.size(), 5u);
  EXPECT_EQ(events[3]["title"], "We miss you!");
  EXPECT_EQ(events[3]["fire_time"], "2025-01-22T09:00:00") << "a week after the loss of focus";
  EXPECT_EQ(events[6]["title"], "Rematch time!");
  // Four hours after the 09:00 start: the reminders were scheduled at frame 5, before the clock
  // jump of frame 6.
  EXPECT_EQ(events[6]["fire_time"], "2025-01-15T13:00:00");
  EXPECT_TRUE(Schedule().at("scheduled").empty()) << "cancelled when focus came back";
}

TEST_F(AwayRunTest, ARunThatEndsAwayLeavesTheRemindersInTheDataFolder) {
  // Focus is lost at frame 5 and not regained before the run stops after 10 frames, so no later
  // cancel_all empties the schedule.
  ASSERT_EQ(Run("{\"frame\":5,\"focus\":false}\n", "10", "--set clock.zone=Europe/Berlin"), 0)
      << Err();
  const nlohmann::json schedule = Schedule();
  ASSERT_EQ(schedule.at("scheduled").size(), 4u);
  EXPECT_EQ(schedule["channels"][0]["id"], "Lorvatek");
  std::vector<std::string> fires;
  for (const auto& n : schedule["scheduled"])
    fires.push_back(n["fire_time"]);
  // Local time in Berlin, an hour ahead of UTC in January: last reminder first.
  EXPECT_EQ(fires, (std::vector<std::string>{"2025-01-22T10:00:00", "2025-01-18T10:00:00",
                                             "2025-01-16T10:00:00", "2025-01-15T14:00:00"}));
  // The Gold row may be absent when nothing was paid, and at() would throw then, so a missing row
  // counts as 0.
  EXPECT_EQ(Prefs().count("Gold") ? Prefs().at("Gold") : 0, 0) << "no absence, no gold";
}

TEST_F(AwayRunTest, NineteenMinutesAwayOfferNothing) {
  ASSERT_EQ(Run("{\"frame\":5,\"focus\":false}\n"
                "{\"frame\":6,\"clock_advance\":1199}\n"
                "{\"frame\":7,\"focus\":true}\n"
                "{\"frame\":20,\"click\":\"offlineGold2XButton\"}\n",
                "30"),
            0);
  EXPECT_EQ(Prefs().at("Gold"), 0);
  // Kept from the loss of focus through the short absence, then recorded as the game quit.
  EXPECT_EQ(Prefs().at("TimeStamp"), kStart + 1199) << "recorded when the game quit";
  EXPECT_NE(Err().find("offlineGold2XButton"), std::string::npos)
      << "the click found no panel to press: " << Err();
}

TEST_F(AwayRunTest, QuittingRecordsTheTimeStampSoALongSessionIsNoAbsence) {
  // Half an hour of play without a loss of focus, then the game quits.
  ASSERT_EQ(Run("{\"frame\":5,\"clock_advance\":1800}\n", "30"), 0) << Err();
  const auto prefs = Prefs();
  ASSERT_TRUE(prefs.count("TimeStamp"));
  EXPECT_EQ(prefs.at("TimeStamp"), kStart + 1800) << "recorded as the game quit";
}

TEST_F(AwayRunTest, ADamagedScheduleIsSaidInOneLineKeptAsideAndReplaced) {
  // The data folder has to exist before the first run for the cut-off JSON to be waiting there at
  // startup.
  fs::create_directories(dir_ / "D");
  std::ofstream(dir_ / "D" / "notifications.json") << "{\"scheduled\":[{\"id\":";
  ASSERT_EQ(Run("{\"frame\":5,\"focus\":false}\n", "10"), 0) << Err();
  int lines = 0;
  // Counts occurrences by searching on from one past the last hit. Rereading the file is harmless,
  // as the run is over and its text no longer changes.
  for (std::size_t at = Err().find("notification schedule"); at != std::string::npos;
       at = Err().find("notification schedule", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1) << Err();
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(dir_ / "D"))
    if (entry.path().filename().string().starts_with("notifications.json.damaged-")) {
      ++kept;
      std::ifstream in(entry.path());
      // The copy set aside must hold the damaged text byte for byte, so nothing of the player's
      // file is lost.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"scheduled\":[{\"id\":");
    }
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(Schedule().at("scheduled").size(), 4u) << "the new schedule works";
  ASSERT_FALSE(Events("notification").empty());
  EXPECT_EQ(Events("notification")[0]["action"], "damaged");
}

}  // namespace
}  // namespace paw
