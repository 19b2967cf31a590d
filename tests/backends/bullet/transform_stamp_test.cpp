// The stamp of a transform chain: it holds until any transform of the chain changes or the
// chain is parented anew, and the pose it gives is, bit for bit, the one the transforms gave
// when it was taken, so the physics sync may compare with it in place of working it out.
#include "backends/bullet/transform_stamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

class TransformStampTest : public ::testing::Test, public SceneFixture {
 public:
  /// A chain of `depth` transforms with turned, scaled, offset levels; returns the deepest.
  Transform& Chain(int depth) {
    Transform* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
      Transform& t = GameObject::Create("Level" + std::to_string(i), parent).transform();
      t.localPosition = {0.3f * i - 1.7f, 2.1f / (i + 1), 0.77f * i};
      t.localRotation = Quat::Euler(17.0f * i + 3, 41.0f - 9.0f * i, 11.0f * i);
      t.localScale = {1.0f + 0.31f * i, 0.9f, 1.7f - 0.2f * i};
      parent = &t;
    }
    return *parent;
  }
};

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

TEST_F(TransformStampTest, GivesThePoseTheTransformsGaveBitForBit) {
  for (int depth = 1; depth <= static_cast<int>(TransformStamp::kMaxDepth); ++depth) {
    SCOPED_TRACE(depth);
    Transform& t = Chain(depth);
    TransformStamp stamp;
    ASSERT_TRUE(stamp.Take(t));
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    // Changed afterwards: the stamp still gives the pose of when it was taken.
    t.root().localPosition += Vec3{1, 2, 3};
    EXPECT_TRUE(SameBits(stamp.Position(), p));
    EXPECT_TRUE(SameBits(stamp.Rotation(), q));
  }
}

TEST_F(TransformStampTest, HoldsUntilAnyTransformOfTheChainChanges) {
  struct Change {
    const char* name;
    std::function<void(Transform& leaf)> apply;
  };
  const std::vector<Change> changes = {
      {"own position", [](Transform& t) { t.localPosition.x += 0.001f; }},
      {"own rotation", [](Transform& t) { t.localRotation = Quat::Euler(1, 2, 3); }},
      {"own scale", [](Transform& t) { t.localScale.y = 2; }},
      {"parent's position", [](Transform& t) { t.parent()->localPosition.z -= 1; }},
      {"root's rotation", [](Transform& t) { t.root().localRotation = Quat::Euler(0, 90, 0); }},
      {"root's scale", [](Transform& t) { t.root().localScale = Vec3::one(); }},
      {"made a root", [](Transform& t) { t.SetParent(nullptr); }},
      {"root given a parent",
       [](Transform& t) { t.root().SetParent(&GameObject::Create("Above").transform()); }},
      {"parented elsewhere",
       [](Transform& t) { t.SetParent(&GameObject::Create("Elsewhere").transform()); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Transform& t = Chain(3);
    TransformStamp stamp;
    ASSERT_TRUE(stamp.Take(t));
    EXPECT_TRUE(stamp.Holds(t));
    change.apply(t);
    EXPECT_FALSE(stamp.Holds(t));
  }
}

TEST_F(TransformStampTest, AChainTooDeepOrAClearedStampNeverHolds) {
  Transform& deep = Chain(static_cast<int>(TransformStamp::kMaxDepth) + 1);
  TransformStamp stamp;
  EXPECT_FALSE(stamp.Take(deep));
  EXPECT_FALSE(stamp.Holds(deep));
  Transform& t = Chain(2);
  ASSERT_TRUE(stamp.Take(t));
  stamp.Clear();
  EXPECT_FALSE(stamp.Holds(t));
}

}  // namespace
}  // namespace paw
