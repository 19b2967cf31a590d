// A static mesh's shape is handed the local box Bullet would work out for itself, so that
// making the shape does not walk its triangles six times: the box must be Bullet's, bit for
// bit, or the broadphase would see other boxes and the game would play differently.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backends/bullet/bullet_shape.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

class MeshShapeBoxTest : public ::testing::Test, public SceneFixture {};

bool SameBits(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

std::shared_ptr<Mesh> MeshOf(std::vector<Vec3> vertices, std::vector<int> triangles) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  return mesh;
}

TEST_F(MeshShapeBoxTest, TheBoxHandedToAMeshShapeIsTheOneBulletWorksOut) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
  };
  const Case cases[] = {
      {"flat plane", MeshBuilder::Plane(10, 4)},
      {"box", MeshBuilder::Box({1, 2, 3})},
      {"sphere", MeshBuilder::Icosphere(0.7f, 2)},
      // Corners level along an axis with zeros of both signs (the first one met counts), a
      // vertex no triangle uses, and indices short of a whole triangle at the end.
      {"signed zeros, an unused vertex, a partial triangle",
       MeshOf({{-0.0f, 0, 1}, {2, -0.0f, -1}, {0, 3, -0.0f}, {1, 0, 2}, {50, 50, 50}},
              {0, 1, 2, 1, 3, 2, 4})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& collider = GameObject::Create(c.name).AddComponent<MeshCollider>();
    collider.SetSharedMesh(c.mesh);
    btTransform pose;
    const std::unique_ptr<BulletShape> shape = BulletShape::ForStatic(collider, pose);
    ASSERT_EQ(shape->shape()->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
    const auto& made = static_cast<const btTriangleMeshShape&>(*shape->shape());

    // The same triangles, and Bullet left to find the box itself.
    std::vector<btScalar> xyz;
    for (Vec3 v : c.mesh->vertices())
      xyz.insert(xyz.end(), {v.x, v.y, v.z});
    std::vector<int> indices = c.mesh->triangles();
    btTriangleIndexVertexArray triangles(
        static_cast<int>(indices.size() / 3), indices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(xyz.size() / 3), xyz.data(), 3 * static_cast<int>(sizeof(btScalar)));
    const btBvhTriangleMeshShape own(&triangles, true, false);
    EXPECT_TRUE(SameBits(made.getLocalAabbMin(), own.getLocalAabbMin()));
    EXPECT_TRUE(SameBits(made.getLocalAabbMax(), own.getLocalAabbMax()));
  }
}

}  // namespace
}  // namespace paw
