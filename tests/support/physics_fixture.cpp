// PhysicsFixture: physics on, one step per frame.
#include "tests/support/physics_fixture.h"

namespace paw {

PhysicsFixture::PhysicsFixture() {
  // The runtime is already built here, because the base class constructor runs before this body.
  runtime().AddSubsystem(physics_);
  // With this delta, Simulate(1) runs 1 / 0.02 = 50 frames.
  SetFrameDelta(0.02);
}

// The member physics_ is destroyed before the base destructor resets the runtime, so it is taken
// out here, while both still exist.
PhysicsFixture::~PhysicsFixture() {
  runtime().RemoveSubsystem(physics_);
}

GameObject& PhysicsFixture::SpawnFloor(float size, int layer) {
  GameObject& floor = GameObject::Create("Floor");
  floor.layer = layer;
  // The box is 1 thick, so a centre at -0.5 puts its top at -0.5 + 0.5 = 0.
  floor.transform().localPosition = {0, -0.5f, 0};
  floor.AddComponent<BoxCollider>().size = {size, 1, size};
  return floor;
}

GameObject& PhysicsFixture::SpawnBox(std::string name, Vec3 at, Vec3 size, float mass, int layer) {
  GameObject& go = GameObject::Create(std::move(name));
  go.layer = layer;
  go.transform().localPosition = at;
  go.AddComponent<BoxCollider>().size = size;
  // A zero or negative mass adds no Rigidbody, only the collider.
  if (mass > 0) go.AddComponent<Rigidbody>().mass = mass;
  return go;
}

GameObject& PhysicsFixture::SpawnSphere(std::string name, Vec3 at, float radius, float mass,
                                        int layer) {
  GameObject& go = GameObject::Create(std::move(name));
  go.layer = layer;
  go.transform().localPosition = at;
  go.AddComponent<SphereCollider>().radius = radius;
  if (mass > 0) go.AddComponent<Rigidbody>().mass = mass;
  return go;
}

}  // namespace paw
