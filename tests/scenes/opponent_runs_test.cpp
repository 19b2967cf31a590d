// The two opponent scenes run by the executable with the built-in player, read back from
// their traces: the thrower's throws and settled balls and the energies they cost, and the
// animal's states and energy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace paw {
namespace {

class OpponentRun : public ::testing::Test {
 protected:
  std::vector<nlohmann::json> Run(const std::string& args) {
    const std::string command = std::string("cd '") + temp_.path().string() + "' && '" + PAW_EXE +
                                "' --headless --autoplay " + args +
                                " --trace t.jsonl --data-dir data >out.txt 2>err.txt";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<nlohmann::json> events;
    std::ifstream in(temp_.path() / "t.jsonl");
    for (std::string line; std::getline(in, line);)
      events.push_back(nlohmann::json::parse(line));
    return events;
  }

  TempDir temp_{"pawstrike-opponents"};
};

TEST_F(OpponentRun, BallPracticeTracesEveryThrowAndHowEachBallWasSettled) {
  // The tennis ball: the quickest, so the built-in player's timing is put to the test.
  const auto events = Run("--scene BallPractice --set BallPractice.level=5 --frames 2400");
  int throws = 0, beaten = 0, hits = 0;
  float thrower = 10, cat = 30;
  for (const auto& e : events) {
    const std::string ev = e["ev"];
    if (ev == "ball" && e["event"] == "throw") {
      ++throws;
      EXPECT_EQ(e["template"], "TennisBall");
      EXPECT_GE(e["force"].get<double>(), 10 - 0.01);
      EXPECT_LE(e["force"].get<double>(), 30 + 0.01);
    } else if (ev == "ball" && e["event"] == "settled") {
      (e["outcome"] == "beaten" ? beaten : hits) += 1;
    } else if (ev == "energy" && e["object"] == "BallManager") {
      thrower = e["value"];
    } else if (ev == "energy" && e["object"] == "PlayerCat") {
      cat = e["value"];
    }
  }
  EXPECT_GT(beaten, 0) << "the player's swings beat balls";
  EXPECT_GT(hits, 0) << "and some get through";
  EXPECT_GE(throws, beaten + hits);
  // One energy per beaten ball off the thrower, the ball's attack power per hit off the cat.
  EXPECT_FLOAT_EQ(thrower, 10.0f - static_cast<float>(beaten));
  EXPECT_FLOAT_EQ(cat, 30.0f - 3.0f * static_cast<float>(hits));
}

TEST_F(OpponentRun, AnimalSparringTracesTheAnimalsStatesAndEnergy) {
  const auto events = Run("--scene AnimalSparring --set AnimalSparring.animal=1 --frames 600");
  std::vector<std::string> states;
  int energies = 0;
  for (const auto& e : events) {
    // Not every event names an object: read it without assuming the key.
    if (e.value("object", std::string()) != "Dog") continue;
    if (e["ev"] == "state") states.push_back(e["state"]);
    if (e["ev"] == "energy") ++energies;
  }
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states[0], "Ready");
  EXPECT_EQ(states[1], "Normal");
  EXPECT_EQ(states[2], "Attack");
  EXPECT_GE(energies, 1) << "its energy is written from the first frame";
}

}  // namespace
}  // namespace paw
