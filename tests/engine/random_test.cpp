// The shared random generator: ranges at their bounds and the same sequence for the same seed.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/engine/random.h"

namespace paw {
namespace {

// All but the last test seed their own XorShift128 with a fixed number, so the draws repeat from
// run to run and a passing check does not fail later by chance. The range tests draw thousands of
// values and hold the extremes or counts seen against the expected ones, while the sequence tests
// compare whole vectors of draws. The last test goes through the static Random functions instead
// and so needs a live Runtime.
constexpr int kDraws = 4000;

struct IntRangeCase {
  const char* name;
  std::int32_t min, max;
  // Both ends are inclusive, while the second bound passed to Range is excluded in either
  // direction: (-3, 3) must reach -3 and 2, and (3, -3) must reach 3 and -2. Equal bounds give
  // that one value.
  std::int32_t lowest, highest;  // the ends that must come out
};
void PrintTo(const IntRangeCase& c, std::ostream* os) {
  *os << c.name;
}

class RandomIntRange : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRange, StaysInsideAndReachesBothEnds) {
  const IntRangeCase& c = GetParam();
  XorShift128 rng(12345);
  // Each extreme starts at the opposite limit, so the first draw replaces both.
  std::int32_t seenMin = std::numeric_limits<std::int32_t>::max();
  std::int32_t seenMax = std::numeric_limits<std::int32_t>::min();
  for (int i = 0; i < kDraws; ++i) {
    const std::int32_t v = rng.Range(c.min, c.max);
    seenMin = std::min(seenMin, v);
    seenMax = std::max(seenMax, v);
  }
  // Equality checks two things at once: no draw fell outside the ends, and both ends came up.
  EXPECT_EQ(seenMin, c.lowest);
  EXPECT_EQ(seenMax, c.highest);
}

INSTANTIATE_TEST_SUITE_P(Random, RandomIntRange,
                         ::testing::Values(IntRangeCase{"unitExcludesMax", 0, 1, 0, 0},
                                           IntRangeCase{"twoValues", 0, 2, 0, 1},
                                           IntRangeCase{"acrossZero", -3, 3, -3, 2},
                                           IntRangeCase{"equalBounds", 5, 5, 5, 5},
                                           IntRangeCase{"negativeEqualBounds", -7, -7, -7, -7},
                                           IntRangeCase{"reversedBounds", 3, -3, -2, 3},
                                           IntRangeCase{"stageCount", 1, 4, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The span here is 4294967295, more than a signed 32-bit width can hold. Seeing both signs shows
// the draws are not confined to one half.
TEST(Random, FullIntRangeNeverGivesMax) {
  XorShift128 rng(7);
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  bool negative = false, positive = false;
  for (int i = 0; i < kDraws; ++i) {
    const std::int32_t v = rng.Range(lo, hi);
    ASSERT_NE(v, hi);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(Random, IntDrawsAreEvenlySpread) {
  XorShift128 rng(99);
  std::map<int, int> counts;
  for (int i = 0; i < 6000; ++i)
    counts[rng.Range(0, 6)]++;
  // The map holds only values that were drawn, so a missing one shows up in its size.
  ASSERT_EQ(counts.size(), 6u);
  for (auto [value, count] : counts) {
    // 6000 draws over six values average 1000 each with a standard deviation near 29, so the
    // margin of 150 is about five deviations.
    EXPECT_GT(count, 850) << value;
    EXPECT_LT(count, 1150) << value;
  }
}

TEST(Random, FloatRangeIncludesBothEnds) {
  // Between two neighbouring floats only the two ends can come out; both must.
  const float lo = 1.0f, hi = std::nextafter(1.0f, 2.0f);
  XorShift128 rng(3);
  bool sawLo = false, sawHi = false;
  for (int i = 0; i < kDraws; ++i) {
    const float v = rng.Range(lo, hi);
    ASSERT_TRUE(v == lo || v == hi) << v;
    sawLo |= v == lo;
    sawHi |= v == hi;
  }
  EXPECT_TRUE(sawLo);
  EXPECT_TRUE(sawHi);
}

TEST(Random, FloatRangeStaysInside) {
  XorShift128 rng(11);
  float seenMin = 1e9f, seenMax = -1e9f;
  for (int i = 0; i < kDraws; ++i) {
    const float v = rng.Range(-2.5f, 4.0f);
    seenMin = std::min(seenMin, v);
    seenMax = std::max(seenMax, v);
  }
  EXPECT_GE(seenMin, -2.5f);
  EXPECT_LE(seenMax, 4.0f);
  // The outer 0.1 of a range 6.5 wide should catch about 61 of the 4000 draws.
  EXPECT_LT(seenMin, -2.4f) << "draws cover the range";
  EXPECT_GT(seenMax, 3.9f);
  EXPECT_EQ(rng.Range(0.75f, 0.75f), 0.75f);
}

TEST(Random, ValueIsInTheUnitInterval) {
  XorShift128 rng(5);
  for (int i = 0; i < kDraws; ++i) {
    const float v = rng.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
}

// Takes the generator by reference, so the caller's sequence moves on by n.
std::vector<std::uint32_t> Draw(XorShift128& rng, int n) {
  std::vector<std::uint32_t> out;
  for (int i = 0; i < n; ++i)
    out.push_back(rng.Next());
  return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
  XorShift128 a(42), b(42), c(43);
  const auto first = Draw(a, 64);
  EXPECT_EQ(first, Draw(b, 64));
  EXPECT_NE(first, Draw(c, 64)) << "neighbouring seeds (levels) differ";
  a.Seed(42);
  EXPECT_EQ(first, Draw(a, 64)) << "reseeding starts the sequence again";
}

// A xorshift state of all zeros yields zeros forever, so seeding with 0 must still leave a nonzero
// state.
TEST(Random, ZeroSeedDoesNotStick) {
  XorShift128 rng(0);
  const auto draws = Draw(rng, 8);
  EXPECT_NE(draws, std::vector<std::uint32_t>(8, 0u));
}

TEST(Random, SharedGeneratorFollowsItsSeed) {
  Runtime runtime;  // the shared generator is the run's
  // Mixes the integer, float and unit draws, so all three must follow the seed. Integers below
  // 1000 convert to float exactly.
  auto sequence = [] {
    std::vector<float> out;
    for (int i = 0; i < 16; ++i) {
      out.push_back(static_cast<float>(Random::Range(0, 1000)));
      out.push_back(Random::Range(0.0f, 1.0f));
      out.push_back(Random::value());
    }
    return out;
  };
  Random::InitState(7);
  const auto first = sequence();
  Random::InitState(7);
  EXPECT_EQ(sequence(), first);
  Random::InitState(8);
  EXPECT_NE(sequence(), first);
}

}  // namespace
}  // namespace paw
