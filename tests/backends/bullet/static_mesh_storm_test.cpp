// The shapes of a scene's static meshes are built on a worker thread while the main thread
// goes on with the game, which may edit, move or destroy those very meshes and colliders
// before the first step. Built apart and labelled "threads": under ThreadSanitizer a read of
// the game's data by the worker fails the test; in the ordinary run it must play as if the
// shapes had been built at the first step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

class StaticMeshStorm : public ::testing::Test, public PhysicsFixture {};

TEST_F(StaticMeshStorm, TheGameChangesItsMeshesWhileTheirShapesAreBuilt) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<GameObject*> grounds;
    LoadScene("Storm " + std::to_string(round), [&] {
      for (int i = 0; i < 4; ++i) {
        // Sizes of their own, so that every tree is new to the process and built.
        meshes.push_back(MeshBuilder::Plane(6.0f + 0.5f * round + 0.125f * i, 48));
        grounds.push_back(&GameObject::Create("Ground " + std::to_string(i)));
        grounds.back()->transform().localPosition = {20.0f * i, 0, 0};
        grounds.back()->AddComponent<MeshCollider>().SetSharedMesh(meshes.back());
      }
    });
    // While the worker builds: one mesh raised in place, one ground moved up, one destroyed;
    // the last left alone.
    Mesh& raised = *meshes[0];
    for (int v = 0; v < static_cast<int>(raised.vertices().size()); ++v)
      raised.SetVertex(v, raised.vertices()[static_cast<size_t>(v)] + Vec3{0, 0.5f, 0});
    grounds[1]->transform().localPosition = {20.0f, 1, 0};
    Destroy(*grounds[2]);
    const float restsAt[] = {1.0f, 1.5f, -100.0f, 0.5f};
    std::vector<GameObject*> balls;
    for (int i = 0; i < 4; ++i)
      balls.push_back(&SpawnSphere("Ball", {20.0f * i, 3, 0}, 0.5f));
    Simulate(1.5f);
    for (int i = 0; i < 4; ++i) {
      const float y = balls[static_cast<size_t>(i)]->transform().position().y;
      if (restsAt[i] < 0)
        EXPECT_LT(y, -1.0f) << "ball " << i << " falls through where the ground was";
      else
        EXPECT_NEAR(y, restsAt[i], 0.03f) << "ball " << i;
    }
  }
}

}  // namespace
}  // namespace paw
