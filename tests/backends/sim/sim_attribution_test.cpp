// The desktop tracking-authorisation request answers with the configured status, later.
#include "backends/sim/sim_attribution.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

TEST(SimAttributionTest, TheStatusOfTheSettingsComesBackAfterTheDelay) {
  SceneFixture fixture;
  for (int status : {0, 2, 3}) {
    SimAttribution attribution({status, 2});
    int answered = -1;
    attribution.RequestTrackingAuthorization([&](int s) { answered = s; });
    fixture.Step();
    EXPECT_EQ(answered, -1);
    fixture.Step();
    EXPECT_EQ(answered, status);
  }
}

}  // namespace
}  // namespace paw
