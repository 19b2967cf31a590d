// The quick path through animation files: every file of the game takes it and gives what the
// full reader gives, to the bit; anything it does not expect is left to the full reader.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation_states.h"
#include "engine/asset_folder.h"
#include "platform/animation.h"

namespace paw {
namespace {

// Reads animation texts by two routes, QuickReadStates and ReadAnimationStates with its last
// argument false, and holds the results against each other. Flatten turns a ParsedStates into
// lines of text in which floats stand as their 32-bit patterns, so ExpectSameAsFullReader can
// compare with plain equality. The first two tests demand that the quick route accept the text and
// agree. The last one demands that it decline, and checks what the full reader then makes of the
// same text.
std::vector<std::uint32_t> Bits(std::initializer_list<float> values) {
  std::vector<std::uint32_t> bits;
  for (float v : values)
    bits.push_back(std::bit_cast<std::uint32_t>(v));
  return bits;
}

// Everything of the states as bits and text, so that two readings compare exactly.
std::vector<std::string> Flatten(const ParsedStates& parsed) {
  // A missing default is written as (none), so it cannot pass for an empty name.
  std::vector<std::string> out{"default " + parsed.defaultState.value_or("(none)")};
  auto add = [&](const std::string& what, std::vector<std::uint32_t> bits) {
    std::string line = what;
    // Zero and minus zero are equal as floats but print here as 0 and 2147483648, so a lost sign
    // shows.
    for (std::uint32_t b : bits)
      line += " " + std::to_string(b);
    out.push_back(line);
  };
  for (const auto& [name, clip] : parsed.states) {
    add("state " + name + (clip->loop ? " loop" : ""), Bits({clip->length}));
    // Tracks and keys are written in stored order, so a difference in order fails as well as one
    // in value.
    for (const BoneTrack& track : clip->tracks) {
      for (const PositionKey& k : track.positions)
        add(track.path + " position", Bits({k.time, k.value.x, k.value.y, k.value.z}));
      for (const RotationKey& k : track.rotations)
        add(track.path + " rotation", Bits({k.time, k.value.x, k.value.y, k.value.z, k.value.w}));
    }
  }
  return out;
}

void ExpectSameAsFullReader(const std::string& text, const std::string& name) {
  const std::optional<ParsedStates> quick = QuickReadStates(text);
  const std::optional<ParsedStates> full = ReadAnimationStates(text, name, false);
  // A failed ASSERT returns from this helper alone, before the empty result is dereferenced; the
  // calling loop goes on to its next text.
  ASSERT_TRUE(quick) << name << ": the quick path declined it";
  ASSERT_TRUE(full) << name;
  EXPECT_EQ(Flatten(*quick), Flatten(*full)) << name;
}

TEST(AnimationQuickReader, EveryFileOfTheGameReadsAsTheFullReaderReadsIt) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(AssetPath("animations"))) {
    if (entry.path().extension() != ".json") continue;
    // Binary mode hands the readers the file's bytes as they are, line ends included.
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    ExpectSameAsFullReader(text.str(), entry.path().filename().string());
    ++files;
  }
  // Without a lower bound the test would pass on an empty folder, having compared nothing.
  EXPECT_GE(files, 6);
}

TEST(AnimationQuickReader, NumbersOfEveryFormConvertAsTheFullReaderConvertsThem) {
  // Integers go through a 64-bit integer (so -0 is +0), others through a double.
  const char* numbers[] = {"0",
                           "-0",
                           "-0.0",
                           "25",
                           "-5",
                           "0.1",
                           "1.2e1",
                           "1E-3",
                           "3.0e+0",
                           "0.30000000000000004",
                           "16777217",
                           "-1e-45",
                           "123456789012",
                           "1.00000005960464477539"};
  // The number goes in as x and z of a position and as the first rotation angle, so its rounding
  // is checked both directly and after the turn is converted. 16777217, for one, is 2^24 + 1,
  // which no float holds.
  for (const char* n : numbers) {
    const std::string text =
        std::string(R"({"states": {"S": {"bones": {"B": [{"time": 0, "position": [)") + n +
        ", 1, " + n + R"(], "rotation": [)" + n + ", 0, 0]}]}}}}";
    ExpectSameAsFullReader(text, n);
  }
  // Here time follows rotation, loop and length follow bones, and default comes last, so neither
  // reader may count on having met a value already.
  ExpectSameAsFullReader(
      "\t{ \"states\" :{\"B\":{\"bones\":{\"\":[{\"rotation\":[1,2,3],\"time\":0.5}]},"
      "\"loop\":false,\"length\":3},\"A\":{\"bones\":{}}},\"default\":\"A\"}\r\n",
      "members in any order, white space of every kind");
}

TEST(AnimationQuickReader, WhatItDoesNotExpectIsLeftToTheFullReader) {
  // Used twice in one row below, it gives two keys at time 0: equal times count as out of order
  // too.
  const std::string key = R"({"time": 0, "position": [0, 1, 0]})";
  auto file = [&](const std::string& keys) {
    return R"({"states": {"S": {"bones": {"B": [)" + keys + "]}}}}";
  };
  struct Case {
    const char* why;
    std::string text;
    bool fullReads;  // whether the full reader takes it (quick or not, the result is its)
  };
  // Rows marked true are input the full reader accepts, so a refusal by the quick path says
  // nothing about whether a file is valid.
  const Case cases[] = {
      {"a byte-order mark", "\xEF\xBB\xBF" + file(key), true},
      {"an escape in a name", R"({"states": {"S\u0041": {"bones": {}}}})", true},
      {"a member twice", R"({"states": {"S": {"bones": {}, "bones": {}}}})", true},
      {"text beyond ASCII", "{\"states\": {\"S\xC3\xA9\": {\"bones\": {}}}}", true},
      {"an integer past 64 bits", file(R"({"time": 0, "position": [99999999999999999999, 0, 0]})"),
       true},
      {"a leading zero", file(R"({"time": 01, "position": [0, 1, 0]})"), false},
      {"a trailing comma", file(key + ","), false},
      {"no keys", file(""), false},
      {"times out of order", file(key + "," + key), false},
      {"an unknown member", file(R"({"time": 0, "position": [0, 1, 0], "scale": 1})"), false},
      {"text after the end", file(key) + "x", false},
      {"a default that is no state", R"({"default": "T", "states": {"S": {"bones": {}}}})", false},
      {"a length before the last key",
       R"({"states": {"S": {"length": 0.5, "bones": {"B": [{"time": 1, "position": [0, 1, 0]}]}}}})",
       false},
      {"no states", R"({"states": {}})", false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(QuickReadStates(c.text)) << c.why;
    EXPECT_EQ(ReadAnimationStates(c.text, "case.json", false).has_value(), c.fullReads) << c.why;
    // With the last argument left at its default the verdict must be the same, so a declined text
    // still reaches the full reader.
    EXPECT_EQ(ReadAnimationStates(c.text, "case.json").has_value(), c.fullReads) << c.why;
  }
}

}  // namespace
}  // namespace paw
