// The tree of a static mesh refitted over dented vertices: every leaf holds its triangle's
// box now, quantised as Bullet quantises it, and every node and subtree header holds all
// that lies below it, whether the dents push out, in, or back and forth at one place.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backends/bullet/bullet_shape.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// The thinnest side a leaf's box has, as the tree's build gives it to a flat triangle.
constexpr btScalar kMinLeafSide = 0.002f;

struct TreeCase {
  const char* name;
  float push;  // the deepest move of a dent; negative is inward
  bool backAndForth;
};

bool Holds(const btQuantizedBvhNode& outer, const unsigned short lo[3],
           const unsigned short hi[3]) {
  for (int k = 0; k < 3; ++k)
    if (outer.m_quantizedAabbMin[k] > lo[k] || outer.m_quantizedAabbMax[k] < hi[k]) return false;
  return true;
}

// Every leaf is its triangle's box now, as Bullet quantises it (flat sides widened as the
// tree's build widens them), every node holds its children, and every subtree header is the
// box of its root node.
void ExpectTreeFollowsMesh(const Mesh& mesh, const std::vector<int>& triangles, btOptimizedBvh& bvh,
                           int d) {
  const auto& nodes = bvh.getQuantizedNodeArray();
  // A tree of n leaves has 2n - 1 nodes; Bullet's array may hold more.
  const int nodeCount = static_cast<int>(triangles.size() / 3) * 2 - 1;
  ASSERT_LE(nodeCount, nodes.size());
  // Depth first: a node's left child follows it, the right one follows the left's subtree.
  for (int n = 0; n < nodeCount; ++n) {
    const btQuantizedBvhNode& node = nodes[n];
    if (node.isLeafNode()) {
      const int* corner = &triangles[static_cast<size_t>(node.getTriangleIndex()) * 3];
      btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
      for (int c = 0; c < 3; ++c) {
        const Vec3 p = mesh.vertices()[static_cast<size_t>(corner[c])];
        lo.setMin(btVector3(p.x, p.y, p.z));
        hi.setMax(btVector3(p.x, p.y, p.z));
      }
      for (int k = 0; k < 3; ++k)
        if (hi[k] - lo[k] < kMinLeafSide) {
          hi[k] += kMinLeafSide * btScalar(0.5);
          lo[k] -= kMinLeafSide * btScalar(0.5);
        }
      unsigned short qlo[3], qhi[3];
      bvh.quantize(qlo, lo, 0);
      bvh.quantize(qhi, hi, 1);
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(node.m_quantizedAabbMin[k], qlo[k]) << "dent " << d << " leaf " << n;
        ASSERT_EQ(node.m_quantizedAabbMax[k], qhi[k]) << "dent " << d << " leaf " << n;
      }
      continue;
    }
    const btQuantizedBvhNode& left = nodes[n + 1];
    const btQuantizedBvhNode& right =
        nodes[n + 1 + (left.isLeafNode() ? 1 : left.getEscapeIndex())];
    for (const btQuantizedBvhNode* child : {&left, &right})
      ASSERT_TRUE(Holds(node, child->m_quantizedAabbMin, child->m_quantizedAabbMax))
          << "dent " << d << " node " << n;
  }
  const auto& subtrees = bvh.getSubtreeInfoArray();
  for (int h = 0; h < subtrees.size(); ++h) {
    const btQuantizedBvhNode& root = nodes[subtrees[h].m_rootNodeIndex];
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(subtrees[h].m_quantizedAabbMin[k], root.m_quantizedAabbMin[k]) << "header " << h;
      ASSERT_EQ(subtrees[h].m_quantizedAabbMax[k], root.m_quantizedAabbMax[k]) << "header " << h;
    }
  }
}

class MeshRefitTree : public ::testing::TestWithParam<TreeCase>, public SceneFixture {};

TEST_P(MeshRefitTree, LeavesAreTheirTrianglesAndEveryBoxHoldsWhatIsBelowIt) {
  auto mesh = MeshBuilder::Plane(2, 39);
  auto& collider = GameObject::Create("Drum").AddComponent<MeshCollider>();
  collider.SetSharedMesh(mesh);
  btTransform pose;
  const std::unique_ptr<BulletShape> shape = BulletShape::ForStatic(collider, pose);
  auto& bvh = *static_cast<btBvhTriangleMeshShape*>(shape->shape())->getOptimizedBvh();
  const int count = static_cast<int>(mesh->vertices().size());
  const std::vector<int> triangles = mesh->triangles();
  for (int d = 0; d < 12; ++d) {
    const bool back = GetParam().backAndForth && d % 2 == 1;
    const Vec3 centre = mesh->vertices()[static_cast<size_t>((d / 2 * 331) % count)];
    const float push = back ? -GetParam().push : GetParam().push;
    VertexRange moved;
    for (int i = 0; i < count; ++i) {
      const Vec3 x = mesh->vertices()[static_cast<size_t>(i)];
      const float q = (x - centre).sqrMagnitude();
      if (q < 0.09f) {
        mesh->SetVertex(i, x + Vec3{0, push * (0.09f - q) / 0.09f, 0});
        moved.Add(i, 1);
      }
    }
    ASSERT_TRUE(shape->RefitVertices(collider, moved)) << "dent " << d;

    ExpectTreeFollowsMesh(*mesh, triangles, bvh, d);
  }
}

INSTANTIATE_TEST_SUITE_P(Dents, MeshRefitTree,
                         ::testing::Values(TreeCase{"Inward", -0.15f, false},
                                           TreeCase{"Outward", 0.15f, false},
                                           // Boxes that grew and a leaf that shrinks back.
                                           TreeCase{"BackAndForth", 0.2f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class MeshRefitTreeEnds : public ::testing::Test, public SceneFixture {};

// Indices that end short of a whole triangle: their vertex has no leaf to mark when it moves.
TEST_F(MeshRefitTreeEnds, AVertexOfAPartialTriangleAtTheEndMovesWithTheOthers) {
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 2}});
  mesh->SetTriangles({0, 2, 1, 1, 2, 3, 4});
  auto& collider = GameObject::Create("Sheet").AddComponent<MeshCollider>();
  collider.SetSharedMesh(mesh);
  btTransform pose;
  const std::unique_ptr<BulletShape> shape = BulletShape::ForStatic(collider, pose);
  auto& bvh = *static_cast<btBvhTriangleMeshShape*>(shape->shape())->getOptimizedBvh();
  mesh->SetVertex(3, {1, 0.2f, 1});
  mesh->SetVertex(4, {2, 0.3f, 2});
  ASSERT_TRUE(shape->RefitVertices(collider, {3, 2}));
  ExpectTreeFollowsMesh(*mesh, {0, 2, 1, 1, 2, 3}, bvh, 0);
}

}  // namespace
}  // namespace paw
