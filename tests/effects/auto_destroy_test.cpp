// AutoDestroy: the object lives through every frame whose summed scaled time stays at or
// under its lifetime and is gone after the first frame that passes it; paused frames count
// nothing. Frame lengths are binary fractions under the 1/3 s cap, so the sums are exact.
#include "effects/auto_destroy.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

struct LifetimeCase {
  const char* name;
  float destroyTime;
  double frameDelta;
  int pausedFrames;  // run first at time scale 0
  int lastFrameAlive;
};

std::ostream& operator<<(std::ostream& out, const LifetimeCase& c) {
  return out << c.name;
}

class Lifetime : public ::testing::TestWithParam<LifetimeCase>, public SceneFixture {};

TEST_P(Lifetime, GoneOnTheFirstFramePastItsLifetime) {
  const LifetimeCase& c = GetParam();
  SetFrameDelta(c.frameDelta);
  auto& timer = Spawn<AutoDestroy>("Thrown");
  timer.destroyTime = c.destroyTime;
  Ref<GameObject> object = timer.gameObject();

  Time::SetTimeScale(0);
  Step(c.pausedFrames);
  Time::SetTimeScale(1);
  for (int frame = c.pausedFrames + 1; frame <= c.lastFrameAlive; ++frame) {
    Step();
    ASSERT_TRUE(object) << "destroyed early, at frame " << frame;
  }
  Step();
  EXPECT_FALSE(object) << "still there one frame past its lifetime";
}

INSTANTIATE_TEST_SUITE_P(AutoDestroy, Lifetime,
                         ::testing::Values(
                             // 12 x 0.25 s is exactly 3 s: still alive; the 13th frame passes.
                             LifetimeCase{"DefaultThreeSeconds", 3, 0.25, 0, 12},
                             LifetimeCase{"HalfASecondInEighths", 0.5f, 0.125, 0, 4},
                             LifetimeCase{"ZeroGoesOnTheFirstFrame", 0, 0.25, 0, 0},
                             LifetimeCase{"PausedFramesCountNothing", 1, 0.25, 10, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
