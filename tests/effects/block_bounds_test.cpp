// BlockBounds: after any run of moves the box is exactly the one a pass over every vertex
// gives, signed zeros and a vertex that is not a number included.
#include "effects/block_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/render.h"

namespace paw {
namespace {

// Bit for bit, so that a signed zero that differs shows.
void ExpectSameBits(float actual, float expected, const char* what) {
  EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << what;
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << what;
  else
    EXPECT_EQ(actual, expected) << what;
}

void ExpectSameBounds(const Bounds& actual, const Bounds& expected) {
  ExpectSameBits(actual.center.x, expected.center.x, "center x");
  ExpectSameBits(actual.center.y, expected.center.y, "center y");
  ExpectSameBits(actual.center.z, expected.center.z, "center z");
  ExpectSameBits(actual.extents.x, expected.extents.x, "extents x");
  ExpectSameBits(actual.extents.y, expected.extents.y, "extents y");
  ExpectSameBits(actual.extents.z, expected.extents.z, "extents z");
}

Bounds WholePass(const std::vector<Vec3>& positions) {
  Mesh mesh;
  mesh.SetVertices(positions);
  mesh.RecalculateBounds();
  return mesh.bounds();
}

struct MoveCase {
  const char* name;
  int vertexCount;
  // Where vertex i goes on move m (a few vertices move per step).
  Vec3 (*place)(int i, int m);
};

class BlockBoundsMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(BlockBoundsMoves, EveryStepGivesTheWholePassBox) {
  const MoveCase& c = GetParam();
  std::vector<Vec3> positions;
  for (int i = 0; i < c.vertexCount; ++i)
    positions.push_back(c.place(i, 0));
  BlockBounds bounds;
  bounds.Build(positions);
  ExpectSameBounds(bounds.Measure(positions), WholePass(positions));
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> pick(0, c.vertexCount - 1);
  for (int m = 1; m <= 40; ++m) {
    for (int k = 0; k < 6; ++k) {
      const int i = pick(rng);
      positions[static_cast<size_t>(i)] = c.place(i, m);
      bounds.Moved(i);
    }
    ExpectSameBounds(bounds.Measure(positions), WholePass(positions));
    if (HasFailure()) FAIL() << "move " << m;
  }
}

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Meshes, BlockBoundsMoves,
    ::testing::Values(
        // Spread out, and an odd count that leaves the last run short.
        MoveCase{"Scattered", 1001,
                 [](int i, int m) {
                   const float t = static_cast<float>(i * 7 + m * 13);
                   return Vec3{std::sin(t) * 3, std::cos(t * 0.7f), std::sin(t * 1.3f) * 2};
                 }},
        // A flat sheet whose extremes are zeros of either sign: the first vertex in order
        // decides, as in the whole pass.
        MoveCase{"SignedZerosOnTheExtremes", 200,
                 [](int i, int m) {
                   const float zero = (i + m) % 3 == 0 ? -0.0f : 0.0f;
                   return Vec3{zero, static_cast<float>(i % 10) - 5, zero};
                 }},
        // Vertices that are not numbers, the first of a later run among them.
        MoveCase{"NotANumberHereAndThere", 130,
                 [](int i, int m) {
                   if (i == 64 || (i + m) % 17 == 0) return Vec3{kNan, 1, kNan};
                   return Vec3{static_cast<float>(i) * 0.1f, static_cast<float>(m), -1};
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockBounds, NoVerticesGiveAZeroBox) {
  BlockBounds bounds;
  bounds.Build({});
  const Bounds box = bounds.Measure({});
  EXPECT_EQ(box.center, Vec3{});
  EXPECT_EQ(box.extents, Vec3{});
}

}  // namespace
}  // namespace paw
