// A static mesh collider that follows vertices moved in place: the tree refitted over the
// moved triangles answers ray casts as a shape built afresh from the same vertices does,
// dents inward and outward alike, and a move past the tree's room quantises the tree over a
// bigger box and answers the same.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

constexpr int kDentedLayer = 0;
constexpr int kFreshLayer = 4;

// Pushes the vertices within 0.5 of vertex `at` along the radial direction by `push` times
// the squared fall-off, as a dent does, and reports the moved range.
VertexRange Dent(Mesh& mesh, int at, float push) {
  const Vec3 centre = mesh.vertices()[static_cast<size_t>(at)];
  VertexRange range;
  for (int i = 0; i < static_cast<int>(mesh.vertices().size()); ++i) {
    const Vec3 x = mesh.vertices()[static_cast<size_t>(i)];
    const float q = (x - centre).sqrMagnitude();
    if (q < 0.25f) {
      mesh.SetVertex(i, x + centre.normalized() * (push * (0.25f - q) * 4));
      range.Add(i, 1);
    }
  }
  return range;
}

struct RefitCase {
  const char* name;
  float push;  // the deepest move of a dent; negative is inward
  int dents;
  bool backAndForth = false;  // every other dent pushes the other way, at the same place
};

class MeshRefit : public ::testing::TestWithParam<RefitCase>, public PhysicsFixture {};

TEST_P(MeshRefit, RefittedColliderAnswersRaysLikeAFreshOne) {
  auto mesh = MeshBuilder::Icosphere(1, 4);
  GameObject& dented = GameObject::Create("Dented");
  dented.layer = kDentedLayer;
  dented.transform().localPosition = {0.5f, 1, -0.25f};
  dented.transform().localScale = {1.5f, 1, 1};
  auto& collider = dented.AddComponent<MeshCollider>();
  collider.SetSharedMesh(mesh);
  Step();
  const int count = static_cast<int>(mesh->vertices().size());
  for (int d = 0; d < GetParam().dents; ++d) {
    const bool back = GetParam().backAndForth && d % 2 == 1;
    const int at = GetParam().backAndForth ? (d / 2 * 977) % count : (d * 977) % count;
    const VertexRange moved = Dent(*mesh, at, back ? -GetParam().push : GetParam().push);
    ASSERT_FALSE(moved.empty());
    collider.VerticesChanged(moved.first, moved.count);
    if (d % 2 == 1) Step();  // reports gathered over two dents, or taken one by one
  }
  Step();
  GameObject& fresh = GameObject::Create("Fresh");
  fresh.layer = kFreshLayer;
  fresh.transform().localPosition = dented.transform().localPosition;
  fresh.transform().localScale = dented.transform().localScale;
  fresh.AddComponent<MeshCollider>().SetSharedMesh(std::make_shared<Mesh>(*mesh));
  Step();

  const Vec3 centre = dented.transform().position();
  int hits = 0;
  const int rays = 300;
  for (int i = 0; i < rays; ++i) {
    // Directions spread over the sphere; each ray starts outside and aims near the centre.
    const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / rays;
    const float ring = std::sqrt(1 - y * y), phi = 2.39996323f * static_cast<float>(i);
    const Vec3 dir{ring * std::cos(phi), y, ring * std::sin(phi)};
    const Vec3 origin = centre + dir * 5 + Vec3{0.1f, -0.05f, 0.07f};
    RaycastHit a, b;
    const bool hitA = Physics::Raycast(origin, centre - origin, a, 20, 1 << kDentedLayer);
    const bool hitB = Physics::Raycast(origin, centre - origin, b, 20, 1 << kFreshLayer);
    ASSERT_EQ(hitA, hitB) << "ray " << i;
    if (!hitA) continue;
    ++hits;
    EXPECT_NEAR(a.distance, b.distance, 1e-4f) << "ray " << i;
    EXPECT_GT(Dot(a.normal, b.normal), 0.9999f) << "ray " << i;
  }
  EXPECT_EQ(hits, rays) << "every ray aims at the solid";
}

INSTANTIATE_TEST_SUITE_P(Dents, MeshRefit,
                         ::testing::Values(RefitCase{"Inward", -0.3f, 6},
                                           RefitCase{"Outward", 0.4f, 6},
                                           RefitCase{"PastTheTreesRoom", 2.5f, 2},
                                           // The tree's box grows again and again.
                                           RefitCase{"PastTheRoomTimeAfterTime", 1.5f, 8},
                                           // Inner boxes that only grow still hold every
                                           // triangle below them.
                                           RefitCase{"BackAndForth", 0.35f, 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class MeshTreeShare : public ::testing::Test, public PhysicsFixture {};

// A prop built again from the same mesh (a scene load) gets the tree of the first build, not
// the one the first prop has dented since: each tree is its own.
TEST_F(MeshTreeShare, AnEqualMeshBuiltLaterIsNotDentedByTheFirst) {
  auto first = MeshBuilder::Icosphere(1, 3);
  const Mesh pristine = *first;
  GameObject& dented = GameObject::Create("Dented");
  dented.layer = kDentedLayer;
  auto& collider = dented.AddComponent<MeshCollider>();
  collider.SetSharedMesh(first);
  Step();
  const VertexRange moved = Dent(*first, 0, -0.5f);
  collider.VerticesChanged(moved.first, moved.count);
  Step();
  GameObject& again = GameObject::Create("Again");
  again.layer = kFreshLayer;
  again.AddComponent<MeshCollider>().SetSharedMesh(std::make_shared<Mesh>(pristine));
  Step();

  const Vec3 towards = pristine.vertices()[0].normalized();
  RaycastHit a, b;
  ASSERT_TRUE(Physics::Raycast(towards * 5, towards * -1, a, 20, 1 << kDentedLayer));
  ASSERT_TRUE(Physics::Raycast(towards * 5, towards * -1, b, 20, 1 << kFreshLayer));
  EXPECT_GT(a.distance, 4.3f) << "the first is dented in";
  EXPECT_NEAR(b.distance, 4, 0.02f) << "the one built later is whole";
}

}  // namespace
}  // namespace paw
