// The desktop analytics SDK: JSON lines with time and session once initialised, events held
// until then, failures that drop them, and keys that never leave the SDK.
#include "backends/sim/sim_analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

// Each key has the length a good one needs in these tests, 32 hex digits for the game key and 40
// for the secret. The failure cases below spoil one key at a time and keep the other as it is
// here.
constexpr char kGameKey[] = "0123456789abcdef0123456789abcdef";
constexpr char kSecretKey[] = "fedcba9876543210fedcba9876543210fedcba98";

class SimAnalyticsTest : public ::testing::Test {
 protected:
  // Returns a fresh value at each call, so a test can change its copy without touching the next
  // SDK's settings. With a delay of 2, one Step leaves the SDK still initialising and the second
  // Step completes it.
  SimAnalytics::Options Options() {
    SimAnalytics::Options o;
    o.file = dir_ / "analytics.jsonl";
    o.gameKey = kGameKey;
    o.secretKey = kSecretKey;
    o.delayFrames = 2;
    return o;
  }
  // A file that does not exist reads as an empty string, because the stream fails to open and
  // nothing is copied. An empty result therefore means that no event was written, whether or not
  // the file was made.
  std::string FileText() const {
    std::ifstream in(dir_ / "analytics.jsonl", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Parses line by line, so a blank or half-written line throws in the parser and fails the test.
  // The newline that ends the last event adds no extra entry, since getline stops at the end of
  // the text.
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> lines;
    std::istringstream in(FileText());
    for (std::string line; std::getline(in, line);)
      lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  SceneFixture fixture_;
  TempDir temp_{"paw-analytics"};
  // Initialised from temp_, so it has to stay declared after it: members are built in the order of
  // their declaration.
  const fs::path dir_ = temp_.path();
};

TEST_F(SimAnalyticsTest, EventsAreHeldUntilInitialisedThenWrittenInOrderWithTimeAndSession) {
  SimAnalytics sdk(Options());
  sdk.Initialize();
  sdk.NewProgressionEvent(ProgressionStatus::Start, "Stage1", 0);
  fixture_.Step();
  EXPECT_TRUE(FileText().empty()) << "initialisation takes two frames";
  fixture_.Step();
  sdk.NewAdEvent(AdAction::Show, AdType::Interstitial, "admob", "1");
  sdk.NewProgressionEvent(ProgressionStatus::Fail, "Stage1", 3);

  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i].at("time").get<std::string>(), isoTime));
    EXPECT_EQ(lines[i].at("session"), sdk.sessionId());
    // The sequence counts from 1 in file order, and the held event takes its number in the same
    // run: indexes 0, 1 and 2 carry seq 1, 2 and 3.
    EXPECT_EQ(lines[i].at("seq"), i + 1);
  }
  EXPECT_EQ(lines[0].at("category"), "progression");
  EXPECT_EQ(lines[0].at("status"), "start");
  EXPECT_EQ(lines[0].at("progression"), "Stage1");
  EXPECT_EQ(lines[0].at("score"), 0);
  EXPECT_EQ(lines[1].at("category"), "ad");
  EXPECT_EQ(lines[1].at("action"), "show");
  EXPECT_EQ(lines[1].at("adType"), "interstitial");
  EXPECT_EQ(lines[1].at("sdk"), "admob");
  EXPECT_EQ(lines[1].at("placement"), "1");
  EXPECT_EQ(lines[2].at("status"), "fail");
  EXPECT_EQ(lines[2].at("score"), 3);
}

TEST_F(SimAnalyticsTest, ARunAppendsToTheLogWithItsOwnSession) {
  std::string firstSession;
  {
    // The inner scope ends the first run before the second opens the same file. The session is
    // copied out because that SDK is gone by the time the lines are compared.
    SimAnalytics sdk(Options());
    sdk.Initialize();
    fixture_.Step(2);
    sdk.NewProgressionEvent(ProgressionStatus::Start, "Stage1", 0);
    firstSession = sdk.sessionId();
  }
  SimAnalytics sdk(Options());
  sdk.Initialize();
  fixture_.Step(2);
  sdk.NewProgressionEvent(ProgressionStatus::Start, "Stage2", 0);
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].at("session"), firstSession);
  EXPECT_EQ(lines[1].at("session"), sdk.sessionId());
  EXPECT_NE(firstSession, sdk.sessionId());
}

TEST_F(SimAnalyticsTest, TheLogRotatesAtItsLimitKeepingAFewGenerations) {
  SimAnalytics::Options options = Options();
  // Small enough for 40 events to rotate the log more than twice, which the check for a missing
  // third generation needs in order to mean something.
  options.rotateBytes = 1000;
  options.keptGenerations = 2;
  std::size_t longest = 0;
  {
    SimAnalytics sdk(options);
    sdk.Initialize();
    fixture_.Step(2);
    for (int stage = 1; stage <= 40; ++stage) {
      sdk.NewProgressionEvent(ProgressionStatus::Complete, "Stage" + std::to_string(stage), stage);
      // Measured after each event, since a rotation would hide the largest size from a single look
      // at the end. file_size throws when the file is missing, so the live log must also exist
      // after every event, including one that caused a rotation.
      longest = std::max<std::size_t>(longest, fs::file_size(dir_ / "analytics.jsonl"));
    }
  }
  // The 400 bytes are room for one event line: a log just under 1000 bytes may still take one more
  // event before it is rotated.
  EXPECT_LT(longest, 1000u + 400u) << "a log passes its limit by one event at most";
  EXPECT_TRUE(fs::exists(dir_ / "analytics.jsonl.1"));
  EXPECT_TRUE(fs::exists(dir_ / "analytics.jsonl.2"));
  EXPECT_FALSE(fs::exists(dir_ / "analytics.jsonl.3")) << "only two generations are kept";
  const auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().at("progression"), "Stage40") << lines.back();
}

TEST_F(SimAnalyticsTest, EventsHeldWhenTheGameEndsBeforeInitialisationAreStillWritten) {
  {
    // No frame is stepped, so the delay of two frames never runs out. The event can reach the file
    // only when the SDK is destroyed at the end of this scope, which is why the file is read after
    // it.
    SimAnalytics sdk(Options());
    sdk.Initialize();
    sdk.NewProgressionEvent(ProgressionStatus::Start, "Stage1", 0);
  }
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0].at("progression"), "Stage1");
}

TEST_F(SimAnalyticsTest, AFailedInitialisationDropsEveryEventAndSaysWhyWithoutTheKeys) {
  struct Case {
    const char* what;
    bool fail;
    std::string gameKey;
    std::string secretKey;
    const char* reason;
  };
  // The first case fails with good keys, so its reason must be the connection. The other two leave
  // fail unset, so the key alone causes the failure: one has 16 digits instead of 32, the other
  // has the right 40 characters but starts with two that are not hex. The expected reason is the
  // setting's name, which can be logged where its value cannot.
  const std::vector<Case> cases = {
      {"no connection", true, kGameKey, kSecretKey, "no connection"},
      {"short game key", false, "0123456789abcdef", kSecretKey, "analytics.gameKey"},
      {"secret key not hex", false, kGameKey, "zz3456789abcdef0123456789abcdef012345678",
       "analytics.secretKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogSinks::SetEchoToStderr(false);
    LogCapture log;
    auto options = Options();
    options.fail = c.fail;
    options.gameKey = c.gameKey;
    options.secretKey = c.secretKey;
    {
      SimAnalytics sdk(options);
      sdk.Initialize();
      sdk.NewProgressionEvent(ProgressionStatus::Start, "Stage1", 0);
      // Three frames pass the delay of two, so the first event is sent while initialisation is
      // pending and the second after it has failed. Both are dropped.
      fixture_.Step(3);
      sdk.NewProgressionEvent(ProgressionStatus::Fail, "Stage1", 0);
      EXPECT_EQ(sdk.phase(), SimAnalytics::Phase::Failed);
    }
    // Turned back on before the ASSERT below, which leaves the test at once when it fails and
    // would otherwise keep the echo off for the tests that follow.
    LogSinks::SetEchoToStderr(true);
    EXPECT_TRUE(FileText().empty());
    // One error stands for the whole failure; the two dropped events add none of their own.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(c.reason), std::string::npos) << log.errors[0];
    EXPECT_EQ(log.errors[0].find(c.gameKey), std::string::npos);
    EXPECT_EQ(log.errors[0].find(c.secretKey), std::string::npos);
  }
}

TEST_F(SimAnalyticsTest, TheKeysReachNeitherTheFileNorTheObserverNorTheLog) {
  LogCapture log;
  std::vector<std::string> observed;
  SimAnalytics sdk(Options());
  sdk.SetObserver([&](const nlohmann::ordered_json& event) { observed.push_back(event.dump()); });
  sdk.Initialize();
  sdk.NewProgressionEvent(ProgressionStatus::Start, "Stage1", 0);
  fixture_.Step(3);
  sdk.NewAdEvent(AdAction::Show, AdType::RewardedVideo, "VexaADS", "1");
  ASSERT_EQ(observed.size(), 2u);
  // The observer sees the event without the time, session and seq that the file's lines carry,
  // which makes an exact comparison possible. ordered_json keeps the fields in the order they were
  // added, so the text is stable.
  EXPECT_EQ(observed[0],
            R"({"category":"progression","status":"start","progression":"Stage1","score":0})");
  // All the outputs are joined into one text, so one search per key covers the file, the observed
  // events and both log levels.
  std::string everything = FileText();
  for (const auto& o : observed)
    everything += o;
  for (const auto& l : log.info)
    everything += l;
  for (const auto& l : log.errors)
    everything += l;
  EXPECT_EQ(Lines().size(), 2u);
  EXPECT_EQ(everything.find(kGameKey), std::string::npos);
  EXPECT_EQ(everything.find(kSecretKey), std::string::npos);
}

TEST_F(SimAnalyticsTest, AnEventBeforeInitialiseIsDroppedWithAnError) {
  LogSinks::SetEchoToStderr(false);
  LogCapture log;
  {
    // Initialize is not called here. The scope closes before the checks, so they also cover the
    // destructor: it must not write the event as it does for one held during initialisation.
    SimAnalytics sdk(Options());
    sdk.NewProgressionEvent(ProgressionStatus::Start, "Stage1", 0);
  }
  LogSinks::SetEchoToStderr(true);
  EXPECT_TRUE(FileText().empty());
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(SimAnalyticsTest, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
  LogSinks::SetEchoToStderr(false);
  LogCapture log;
  auto options = Options();
  // The folder is not created, so the file cannot be opened. Two events follow the finished
  // initialisation, and the single error shows that the second failure is not reported again.
  options.file = dir_ / "missing-folder" / "analytics.jsonl";
  SimAnalytics sdk(options);
  sdk.Initialize();
  fixture_.Step(2);
  sdk.NewProgressionEvent(ProgressionStatus::Start, "Stage1", 0);
  sdk.NewProgressionEvent(ProgressionStatus::Fail, "Stage1", 0);
  LogSinks::SetEchoToStderr(true);
  EXPECT_EQ(log.errors.size(), 1u);
}

}  // namespace
}  // namespace paw
