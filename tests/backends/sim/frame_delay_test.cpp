// Simulated completions arrive at the beginning of a later frame, never inside the request.
#include "backends/sim/frame_delay.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

TEST(FrameDelayTest, WorkRunsAtTheBeginningOfTheFrameItWasDelayedTo) {
  struct Case {
    int frames;
    int ranInFrame;
  };
  for (const Case& c : {Case{-2, 1}, Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
    SceneFixture fixture;
    int ranIn = -1;
    FrameDelay::After(c.frames, [&] { ranIn = Time::frameCount(); });
    EXPECT_EQ(ranIn, -1) << "never inside the request";
    fixture.Step(5);
    EXPECT_EQ(ranIn, c.ranInFrame) << c.frames;
  }
}

}  // namespace
}  // namespace paw
