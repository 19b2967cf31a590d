// The tracking-consent request: made once, when the component starts.
#include "services/adjust_att.h"

#include <gtest/gtest.h>

#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Spawning wakes the component and the first step starts it, so the request count goes from 0 to 1
// and must still be 1 after five more frames, with one answer received.
TEST(AdjustATTTest, AsksForTrackingAuthorisationOnceWhenItStarts) {
  SceneFixture fixture;
  FakeServices services;
  fixture.Spawn<AdjustATT>("AdjustATT");
  EXPECT_EQ(services.attribution->requests, 0) << "waking is not starting";
  fixture.Step();
  EXPECT_EQ(services.attribution->requests, 1);
  fixture.Step(5);
  EXPECT_EQ(services.attribution->requests, 1);
  EXPECT_EQ(services.attribution->answered, 1);
}

}  // namespace
}  // namespace paw
