// TracingStore: every successful Save leaves a "flush" event with the number of keys it
// wrote, and the values reach the database.
#include "app/tracing_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

// Saves values through a TracingStore wrapped around a real SQLite store in a temporary directory,
// then checks what reached the trace file and, in the first test, the reopened database. Events
// are parsed from disk, one JSON object per line, so a test sees only what the writer has really
// put there. In both store tests the writer is declared before the store that is given it, so it
// is destroyed after it.
SqliteStore::Options WithBackups(int generations) {
  SqliteStore::Options options;
  options.backups = generations;
  return options;
}

class TracingStoreTest : public ::testing::Test {
 protected:
  std::vector<nlohmann::json> Events() {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_ / "t.jsonl");
    // A line cut short makes the parser throw and fails the test; a missing file gives an empty
    // list, which the callers' size checks catch.
    for (std::string line; std::getline(in, line);)
      out.push_back(nlohmann::json::parse(line));
    return out;
  }

  TempDir temp_{"tracing-store"};
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
};

TEST_F(TracingStoreTest, FlushEventCountsTheKeysEachSaveWrote) {
  {
    TraceWriter trace(dir_ / "t.jsonl");
    TracingStore store(std::make_unique<SqliteStore>(dir_ / "save.db"), trace);
    store.SetInt("level", 4);
    store.SetInt("gold", 100);
    // The second write to level replaces the first: three calls, but two keys in the event.
    store.SetInt("level", 5);
    store.Save();
    // Nothing has changed since the last save, and an event with 0 keys is still expected.
    store.Save();
    EXPECT_EQ(store.GetInt("level"), 5);
  }
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  for (const auto& e : events)
    EXPECT_EQ(e["ev"], "flush");
  EXPECT_EQ(events[0]["keys"], 2);
  EXPECT_EQ(events[1]["keys"], 0);

  SqliteStore reopened(dir_ / "save.db");
  EXPECT_EQ(reopened.GetInt("level"), 5);
  EXPECT_EQ(reopened.GetInt("gold"), 100);
}

TEST_F(TracingStoreTest, EachFlushReachesTheFileAtOnceWithWhatItWrote) {
  TraceWriter trace(dir_ / "t.jsonl");
  TracingStore store(std::make_unique<SqliteStore>(dir_ / "save.db", WithBackups(2)), trace);
  store.SetInt("Level", 2);
  store.SetInt("Gold", 7);
  store.SetInt("Level", 3);
  store.Save();
  // Read while the writer is still open, as after a kill.
  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["values"], (nlohmann::json{{"Level", 3}, {"Gold", 7}}));
  EXPECT_FALSE(events[0].contains("backup"));

  store.SetInt("Gold", 9);
  store.SaveCheckpoint();
  events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["keys"], 1);
  EXPECT_EQ(events[1]["values"], (nlohmann::json{{"Gold", 9}}));
  EXPECT_EQ(events[1]["backup"], "save.db.backup-1");
  EXPECT_TRUE(fs::is_regular_file(dir_ / "save.db.backup-1"));
}

TEST_F(TracingStoreTest, AWriteErrorIsKeptAndStopsTheTrace) {
  // A Linux device that opens normally and fails writes for lack of space.
  TraceWriter trace("/dev/full");
  trace.Write("scene", {{"name", "Sandbox"}});
  EXPECT_FALSE(trace.error().has_value()) << "nothing reached the disk yet";
  trace.Flush();
  ASSERT_TRUE(trace.error().has_value());
  EXPECT_NE(trace.error()->find("No space left on device"), std::string::npos) << *trace.error();
}

}  // namespace
}  // namespace paw
