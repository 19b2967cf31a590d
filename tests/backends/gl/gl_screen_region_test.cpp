// GlScreenRegion: whatever is added stays covered, rectangles merge only when that costs no
// pixels, never more than kMaxRects are kept, and a sphere's screen box holds every point of
// the sphere.
#include "backends/gl/gl_screen_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace paw {
namespace {

// True only when one kept rectangle contains the whole of r. An area covered by two kept
// rectangles together does not count, so this is stricter than testing their union. Shared edges
// count as inside.
bool Covers(const GlScreenRegion& region, const GlViewport& r) {
  for (const GlViewport& kept : region)
    if (kept.x <= r.x && kept.y <= r.y && kept.x + kept.width >= r.x + r.width &&
        kept.y + kept.height >= r.y + r.height)
      return true;
  return false;
}

// One row of the table: what is added, in order, and how many rectangles must remain.
struct RegionCase {
  const char* name;
  std::vector<GlViewport> added;
  int rects;  // kept after adding
};

class GlScreenRegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(GlScreenRegionTest, WhatIsAddedStaysCoveredInFewRectangles) {
  GlScreenRegion region;
  // Order matters for the chained case, where a later rectangle bridges two earlier ones.
  for (const GlViewport& r : GetParam().added)
    region.Add(r);
  int rects = 0;
  for (const GlViewport& r : region) {
    EXPECT_FALSE(r.empty());
    ++rects;
  }
  EXPECT_EQ(rects, GetParam().rects);
  EXPECT_LE(rects, GlScreenRegion::kMaxRects);
  // Empty rectangles are left out here because the region keeps none, so nothing could cover them.
  for (const GlViewport& r : GetParam().added)
    if (!r.empty()) {
      EXPECT_TRUE(Covers(region, r)) << r.x << "," << r.y;
    }
}

// Makes n squares of 10 pixels whose left edges are 100 apart, so no two touch and joining any
// pair would cover extra pixels. With 12 of them only the limit can force the count down.
std::vector<GlViewport> Apart(int n) {
  std::vector<GlViewport> out;
  for (int i = 0; i < n; ++i)
    out.push_back({i * 100, (i % 3) * 100, 10, 10});
  return out;
}

// In the chained case the first two squares hold 200 pixels but their common box holds 300, so
// they stay apart. The third spans x 8 to 22 and fills the gap, and one box of 30 by 10 then
// covers all three without waste.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlScreenRegionTest,
    ::testing::Values(RegionCase{"Nothing", {{5, 5, 0, 10}}, 0},
                      RegionCase{"Inside", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1},
                      RegionCase{"FarApart", {{0, 0, 10, 10}, {500, 500, 10, 10}}, 2},
                      // The third joins the first two, which then fit one box.
                      RegionCase{"Chained", {{0, 0, 10, 10}, {20, 0, 10, 10}, {8, 0, 14, 10}}, 1},
                      RegionCase{"TooMany", Apart(12), GlScreenRegion::kMaxRects}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlScreenRegion, ASpheresBoxHoldsEveryPointOfItAndAllWhenAtTheEye) {
  const GlMatrix viewProj = GlMatrix::Perspective(60, 0.5625f, 0.3f, 100) *
                            GlMatrix::View({0, 2, -6}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  constexpr int w = 540, h = 960;
  for (const Vec3 c : {Vec3{0, 1, 0}, Vec3{3, 0, 2}, Vec3{-2.5f, 3, -4}}) {
    const float radius = 0.7f;
    const GlViewport box = GlScreenRegion::SphereOnScreen(viewProj, c, radius, w, h);
    // With 200 points z runs from 0.995 down to -0.995, so the square root below never gets a
    // negative number.
    for (int i = 0; i < 200; ++i) {
      // Points spread over the sphere's surface.
      const float t = static_cast<float>(i) * 2.39996f,
                  z = 1 - 2 * (static_cast<float>(i) + 0.5f) / 200;
      const float s = std::sqrt(1 - z * z);
      const Vec3 p = c + Vec3{s * std::cos(t), s * std::sin(t), z} * radius;
      const Vec3 ndc = viewProj.TransformPoint(p);
      const float px = (ndc.x * 0.5f + 0.5f) * w, py = (ndc.y * 0.5f + 0.5f) * h;
      // Points outside the picture are not compared with the box.
      if (px < 0 || py < 0 || px >= w || py >= h) continue;
      EXPECT_GE(px, static_cast<float>(box.x));
      EXPECT_LE(px, static_cast<float>(box.x + box.width));
      EXPECT_GE(py, static_cast<float>(box.y));
      EXPECT_LE(py, static_cast<float>(box.y + box.height));
    }
  }
  // This sphere is centred on the eye, so parts of it lie behind the camera and no projected
  // outline can bound it. The whole picture is the expected answer.
  const GlViewport atEye = GlScreenRegion::SphereOnScreen(viewProj, {0, 2, -6}, 0.5f, w, h);
  EXPECT_EQ(atEye.width, w);
  EXPECT_EQ(atEye.height, h);
}

}  // namespace
}  // namespace paw
