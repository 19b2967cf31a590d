// The shapes of a scene's static meshes are built on a worker thread while the load goes on:
// what the worker builds must be, bit for bit, what the main thread would have built from
// the collider as it was when the load took its triangles, whatever the game does to the
// mesh meanwhile.
#include "backends/bullet/static_mesh_builds.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backends/bullet/bullet_shape.h"
#include "backends/bullet/mesh_tree_cache.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

class StaticMeshBuildsTest : public ::testing::Test, public SceneFixture {
 protected:
  void TearDown() override { MeshTreeCache::Forget(); }
};

const btBvhTriangleMeshShape& MeshShapeOf(const BulletShape& shape) {
  EXPECT_EQ(shape.shape()->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
  return static_cast<const btBvhTriangleMeshShape&>(*shape.shape());
}

/// Every bit of the two shapes that a contact or a refit reads: the triangles, the shape's
/// box, the tree's nodes and subtrees, and its quantisation (seen through points it maps).
void ExpectSameShape(const BulletShape& a, const BulletShape& b) {
  const btBvhTriangleMeshShape& ma = MeshShapeOf(a);
  const btBvhTriangleMeshShape& mb = MeshShapeOf(b);
  btVector3 loA, hiA, loB, hiB;
  ma.getAabb(btTransform::getIdentity(), loA, hiA);
  mb.getAabb(btTransform::getIdentity(), loB, hiB);
  EXPECT_EQ(std::memcmp(loA.m_floats, loB.m_floats, 3 * sizeof(btScalar)), 0);
  EXPECT_EQ(std::memcmp(hiA.m_floats, hiB.m_floats, 3 * sizeof(btScalar)), 0);

  const unsigned char *vertsA, *vertsB, *indsA, *indsB;
  int countA, countB, strideA, strideB, facesA, facesB, iStrideA, iStrideB;
  PHY_ScalarType typeA, typeB, iTypeA, iTypeB;
  ma.getMeshInterface()->getLockedReadOnlyVertexIndexBase(&vertsA, countA, typeA, strideA, &indsA,
                                                          iStrideA, facesA, iTypeA);
  mb.getMeshInterface()->getLockedReadOnlyVertexIndexBase(&vertsB, countB, typeB, strideB, &indsB,
                                                          iStrideB, facesB, iTypeB);
  ASSERT_EQ(countA, countB);
  ASSERT_EQ(facesA, facesB);
  EXPECT_EQ(std::memcmp(vertsA, vertsB, static_cast<size_t>(countA) * strideA), 0);
  EXPECT_EQ(std::memcmp(indsA, indsB, static_cast<size_t>(facesA) * iStrideA), 0);

  // Bullet hands the tree out only from a shape it may change.
  const btOptimizedBvh& ta = *const_cast<btBvhTriangleMeshShape&>(ma).getOptimizedBvh();
  const btOptimizedBvh& tb = *const_cast<btBvhTriangleMeshShape&>(mb).getOptimizedBvh();
  const auto& nodesA = const_cast<btOptimizedBvh&>(ta).getQuantizedNodeArray();
  const auto& nodesB = const_cast<btOptimizedBvh&>(tb).getQuantizedNodeArray();
  ASSERT_EQ(nodesA.size(), nodesB.size());
  ASSERT_GT(nodesA.size(), 0);
  EXPECT_EQ(std::memcmp(&nodesA[0], &nodesB[0], sizeof(btQuantizedBvhNode) * nodesA.size()), 0);
  const auto& subA = const_cast<btOptimizedBvh&>(ta).getSubtreeInfoArray();
  const auto& subB = const_cast<btOptimizedBvh&>(tb).getSubtreeInfoArray();
  ASSERT_EQ(subA.size(), subB.size());
  for (int i = 0; i < subA.size(); ++i) {
    EXPECT_EQ(subA[i].m_rootNodeIndex, subB[i].m_rootNodeIndex);
    EXPECT_EQ(subA[i].m_subtreeSize, subB[i].m_subtreeSize);
    EXPECT_EQ(std::memcmp(subA[i].m_quantizedAabbMin, subB[i].m_quantizedAabbMin, 6), 0);
    EXPECT_EQ(std::memcmp(subA[i].m_quantizedAabbMax, subB[i].m_quantizedAabbMax, 6), 0);
  }
  for (const btVector3& p : {loA, hiA, (loA + hiA) * 0.5f, loA * 0.25f + hiA * 0.75f}) {
    unsigned short qa[3], qb[3];
    ta.quantize(qa, p, 0);
    tb.quantize(qb, p, 0);
    EXPECT_EQ(std::memcmp(qa, qb, sizeof qa), 0);
  }
}

/// A mesh whose vertices are all moved up, as a dent or the game would move them.
void Raise(Mesh& mesh) {
  for (int i = 0; i < static_cast<int>(mesh.vertices().size()); ++i)
    mesh.SetVertex(i, mesh.vertices()[static_cast<size_t>(i)] + Vec3{0, 0.25f, 0});
}

TEST_F(StaticMeshBuildsTest, AShapeBuiltAsideIsTheShapeBuiltHereFromTheMeshAsItWasTaken) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> (*mesh)();
    Vec3 scale;
    StaticMeshBuilds::Place place;
  };
  const Case cases[] = {
      {"plane, aside",
       [] { return MeshBuilder::Plane(9.5f, 12); },
       {1, 1, 1},
       StaticMeshBuilds::Place::Aside},
      {"plane, here",
       [] { return MeshBuilder::Plane(9.5f, 12); },
       {1, 1, 1},
       StaticMeshBuilds::Place::Here},
      {"stretched sphere, aside",
       [] { return MeshBuilder::Icosphere(0.8f, 3); },
       {2, 0.5f, -1},
       StaticMeshBuilds::Place::Aside},
      {"stretched sphere, here",
       [] { return MeshBuilder::Icosphere(0.8f, 3); },
       {2, 0.5f, -1},
       StaticMeshBuilds::Place::Here},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Mesh> taken = c.mesh();
    GameObject& ground = GameObject::Create(c.name);
    ground.transform().localScale = c.scale;
    auto& collider = ground.AddComponent<MeshCollider>();
    collider.SetSharedMesh(taken);

    // What the main thread builds from the mesh as it is now, its tree built anew.
    MeshTreeCache::Forget();
    btTransform pose;
    const std::unique_ptr<BulletShape> here = BulletShape::ForStatic(collider, pose);

    // The same taken, then the mesh and the collider's scale moved before the build starts;
    // its tree built anew too.
    MeshTreeCache::Forget();
    std::vector<std::unique_ptr<BulletShape>> shapes;
    shapes.push_back(BulletShape::TakeStaticMesh(collider));
    ASSERT_NE(shapes.back(), nullptr);
    EXPECT_FALSE(shapes.back()->TreeKept());
    Raise(*taken);
    ground.transform().localScale = c.scale * 2.0f;
    StaticMeshBuilds builds;
    builds.Start(std::move(shapes), c.place);
    EXPECT_TRUE(builds.pending());
    std::vector<std::unique_ptr<BulletShape>> built = builds.Finish();
    EXPECT_FALSE(builds.pending());
    ASSERT_EQ(built.size(), 1u);
    ExpectSameShape(*built[0], *here);
  }
}

TEST_F(StaticMeshBuildsTest, ShapesComeBackInTheOrderGivenAndTheirTreesAreKept) {
  // Two colliders on one new mesh and one on another: the second of the pair copies the
  // tree the first built, in the same batch.
  std::shared_ptr<Mesh> shared = MeshBuilder::Plane(7.25f, 6);
  std::shared_ptr<Mesh> other = MeshBuilder::Box({1.5f, 0.5f, 2.5f});
  std::vector<MeshCollider*> colliders;
  for (const auto& mesh : {shared, other, shared}) {
    colliders.push_back(&GameObject::Create("Prop").AddComponent<MeshCollider>());
    colliders.back()->SetSharedMesh(mesh);
  }
  std::vector<std::unique_ptr<BulletShape>> shapes;
  std::vector<const BulletShape*> given;
  for (MeshCollider* c : colliders) {
    shapes.push_back(BulletShape::TakeStaticMesh(*c));
    given.push_back(shapes.back().get());
  }
  StaticMeshBuilds builds;
  builds.Start(std::move(shapes));
  std::vector<std::unique_ptr<BulletShape>> built = builds.Finish();
  ASSERT_EQ(built.size(), given.size());
  for (size_t i = 0; i < built.size(); ++i)
    EXPECT_EQ(built[i].get(), given[i]);
  ExpectSameShape(*built[0], *built[2]);
  for (MeshCollider* c : colliders)
    EXPECT_TRUE(BulletShape::TakeStaticMesh(*c)->TreeKept());
  EXPECT_TRUE(builds.Finish().empty()) << "nothing is handed back twice";
}

TEST_F(StaticMeshBuildsTest, AMeshWithoutTrianglesIsNotTaken) {
  auto& collider = GameObject::Create("Empty").AddComponent<MeshCollider>();
  EXPECT_EQ(BulletShape::TakeStaticMesh(collider), nullptr) << "no mesh";
  auto points = std::make_shared<Mesh>();
  points->SetVertices({{0, 0, 0}, {1, 0, 0}});
  collider.SetSharedMesh(points);
  EXPECT_EQ(BulletShape::TakeStaticMesh(collider), nullptr) << "vertices, no triangle";
}

}  // namespace
}  // namespace paw
