// The test context of physics and fighter tests: a scene fixture with the Bullet physics
// subsystem, frames one physics step long, and spawners for floors and simple bodies.
#pragma once

#include <string>

#include "backends/bullet/bullet_physics.h"
#include "platform/physics.h"
#include "tests/support/scene_fixture.h"

namespace paw {

class PhysicsFixture : public SceneFixture {
 public:
  PhysicsFixture();
  ~PhysicsFixture();

  BulletPhysics& physics() { return physics_; }

  /// A static box floor whose top is at y = 0.
  GameObject& SpawnFloor(float size = 20, int layer = 0);
  /// A box body centred at `at`; mass 0 gives a static box.
  GameObject& SpawnBox(std::string name, Vec3 at, Vec3 size = Vec3::one(), float mass = 1,
                       int layer = 0);
  GameObject& SpawnSphere(std::string name, Vec3 at, float radius = 0.5f, float mass = 1,
                          int layer = 0);

 private:
  BulletPhysics physics_;
};

}  // namespace paw
