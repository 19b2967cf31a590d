// Cameras: which one draws, and the mapping between screen points and rays.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/engine.h"
#include "platform/render.h"
#include "tests/support/expect_vec.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Checks which camera is chosen to draw and how a camera converts between pixels and world rays.
// The fixture spawns cameras into a scene and hands back references for the tests to configure.
// Expected directions are built from half the field of view and the aspect ratio, and a point on
// the ray is then sent back to its pixel. The screen size is static state, so the fixture sets it
// both before and after a test.
float Radians(float degrees) {
  return degrees * std::numbers::pi_v<float> / 180;
}

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() { Screen::SetSize(540, 960); }
  ~CameraTest() override { Screen::SetSize(540, 960); }
  Camera& Spawn(const char* name, float depth) {
    auto& camera = scene.Spawn<Camera>(name);
    camera.depth = depth;
    return camera;
  }
  SceneFixture scene;
};

TEST_F(CameraTest, TheActiveEnabledCameraOfHighestDepthDraws) {
  EXPECT_EQ(Camera::current(), nullptr);
  auto& low = Spawn("Low", -1);
  auto& first = Spawn("First", 2);
  // At equal depth the camera spawned earlier wins, so Tie draws once First is disabled.
  auto& tie = Spawn("Tie", 2);
  auto& inactive = Spawn("Inactive", 9);
  auto& disabled = Spawn("Disabled", 8);
  // The object's active state and the camera's own flag both count; otherwise depth 9 or 8 would
  // win.
  inactive.gameObject().SetActive(false);
  disabled.enabled = false;
  EXPECT_EQ(Camera::current(), &first);
  first.enabled = false;
  EXPECT_EQ(Camera::current(), &tie);
  tie.gameObject().SetActive(false);
  EXPECT_EQ(Camera::current(), &low);
}

TEST_F(CameraTest, ScreenPointsMapToRaysThroughTheFrustum) {
  auto& camera = Spawn("Main", 0);
  camera.fieldOfView = 60;
  camera.nearClipPlane = 0.5f;
  camera.transform().localPosition = {0, 1, -10};
  const float tan30 = std::tan(Radians(30));
  const float aspect = 540.0f / 960.0f;
  EXPECT_FLOAT_EQ(camera.aspect(), aspect);

  struct Case {
    Vec3 screen;
    Vec3 direction;  // before normalising
  };
  const Case cases[] = {
      {{270, 480, 0}, {0, 0, 1}},
      {{270, 960, 0}, {0, tan30, 1}},
      {{270, 0, 0}, {0, -tan30, 1}},
      {{540, 480, 0}, {tan30 * aspect, 0, 1}},
      {{0, 0, 0}, {-tan30 * aspect, -tan30, 1}},
  };
  for (const Case& c : cases) {
    Ray ray = camera.ScreenPointToRay(c.screen);
    ExpectNear(ray.direction, c.direction.normalized());
    // The unnormalised direction has z = 1, so half of it ends on the near plane: z = -10 + 0.5 =
    // -9.5.
    ExpectNear(ray.origin, Vec3{0, 1, -10} + c.direction * 0.5f);
    // And back: any point on the ray lands on the same pixel.
    Vec3 back = camera.WorldToScreenPoint(ray.GetPoint(7));
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    EXPECT_GT(back.z, 0);
  }
}

TEST_F(CameraTest, RaysFollowTheCamerasRotationAndTheScreenSize) {
  auto& camera = Spawn("Main", 0);
  camera.transform().localRotation = Quat::Euler(0, 90, 0);  // looking along +x
  ExpectNear(camera.ScreenPointToRay({270, 480, 0}).direction, {1, 0, 0});
  Screen::SetSize(1000, 1000);
  // A square screen: the right edge is as far off the axis as the top edge.
  Vec3 right = camera.ScreenPointToRay({1000, 500, 0}).direction;
  // The yaw turns the camera's right to -z. This test sets no field of view, so the 30 degrees
  // rest on a default of 60.
  ExpectNear(right, Vec3{1, 0, -std::tan(Radians(30))}.normalized());
  EXPECT_LT(camera.WorldToScreenPoint({-5, 0, 0}).z, 0);  // behind
}

}  // namespace
}  // namespace paw
