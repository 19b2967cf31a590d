// A whole sparring round of the executable with the built-in player, read back from its
// trace: the cats' states and energies, haptic patterns, and a beaten cat falling apart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace paw {
namespace {

namespace fs = std::filesystem;

// Plays a sparring scene in the executable for a given number of frames and judges the round from
// its trace alone. RunSparring parses each line into a JSON object and keeps the file's order; the
// test then folds the events into the last state and energy of each object and into counts of
// strikes, haptics and joint breaks. Which cat loses is left open: the loser is found from the
// final states, and the expected joint names are built from its name.
class FightTraceTest : public ::testing::Test {
 protected:
  std::vector<nlohmann::json> RunSparring(int frames) {
    const std::string command = std::string("cd '") + dir_.string() + "' && '" + PAW_EXE +
                                "' --headless --scene CatSparring --autoplay --frames " +
                                std::to_string(frames) +
                                " --trace t.jsonl --data-dir data >out.txt 2>err.txt";
    // EXPECT rather than ASSERT: the bare return inside ASSERT does not compile in a function that
    // returns a vector.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<nlohmann::json> events;
    std::ifstream in(dir_ / "t.jsonl");
    for (std::string line; std::getline(in, line);)
      events.push_back(nlohmann::json::parse(line));
    return events;
  }

  TempDir temp_{"pawstrike-fight"};
  // Must stay below temp_: members are initialised in the order they are declared, and this one
  // reads temp_'s path.
  const fs::path dir_ = temp_.path();
};

TEST_F(FightTraceTest, AutoplayedSparringEndsWithOneCatBeatenAndFallenApart) {
  const std::vector<nlohmann::json> events = RunSparring(1800);
  std::map<std::string, std::string> lastState;
  std::map<std::string, double> lastEnergy;
  std::map<std::string, int> breaks;
  int haptics = 0, attacks = 0;
  for (const auto& e : events) {
    const std::string ev = e["ev"];
    if (ev == "state") {
      // Later events overwrite earlier ones, so after the loop both maps hold how each object
      // ended.
      lastState[e["object"]] = e["state"];
      attacks += e["object"] == "PlayerCat" && e["state"] == "Attack";
    } else if (ev == "energy") {
      lastEnergy[e["object"]] = e["value"];
    } else if (ev == "haptic") {
      ++haptics;
      EXPECT_TRUE(e["pattern"] == "SoftImpact" || e["pattern"] == "Success" ||
                  e["pattern"] == "Failure");
    } else if (ev == "joint_break") {
      // The key has the form root/object.joint, such as EnemyCat/Tail.FixedJoint, which keeps
      // equally named parts of the two cats apart.
      ++breaks[e["root"].get<std::string>() + "/" + e["object"].get<std::string>() + "." +
               e["joint"].get<std::string>()];
    }
  }
  ASSERT_EQ(lastState.size(), 2u);
  // Each comparison adds 0 or 1, so a sum of 1 rules out both a round still undecided (0) and two
  // beaten cats (2).
  const int dead = (lastState["PlayerCat"] == "Dead") + (lastState["EnemyCat"] == "Dead");
  EXPECT_EQ(dead, 1);
  const std::string beaten = lastState["PlayerCat"] == "Dead" ? "PlayerCat" : "EnemyCat";
  EXPECT_LE(lastEnergy[beaten], 0);
  EXPECT_GT(attacks, 3) << "the built-in player kept striking";
  EXPECT_GT(haptics, 0);
  // The beaten cat's stand, the legs and tail it loses and its springs, once each, and
  // nothing of the winner.
  EXPECT_EQ(breaks, (std::map<std::string, int>{{beaten + "/FrontLegL.FixedJoint", 1},
                                                {beaten + "/Head.SpringJoint", 1},
                                                {beaten + "/HindLegL.FixedJoint", 1},
                                                {beaten + "/HindLegR.FixedJoint", 1},
                                                {beaten + "/PawR.SpringJoint", 1},
                                                {beaten + "/Tail.FixedJoint", 1},
                                                {beaten + "/Torso.FixedJoint", 1}}));
}

}  // namespace
}  // namespace paw
