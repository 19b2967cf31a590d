// Kept meshes and materials: the same kind and sizes give the mesh built the first time,
// without building again, and the same name, colour and smoothness the same material; any
// difference gives one of its own.
#include "scenes/kept_meshes.h"

#include <gtest/gtest.h>

namespace paw {
namespace {

struct Ask {
  const char* kind;
  MeshSizes sizes;
  bool sameAsFirst;
};

TEST(KeptMeshes, TheSameKindAndSizesShareOneMeshAndAnythingElseGetsItsOwn) {
  int builds = 0;
  const auto build = [&] {
    ++builds;
    return std::make_shared<Mesh>();
  };
  const Mesh* first = KeptMesh("KeptMeshesTest.Box", {1, 2, 3, 0}, build).get();
  ASSERT_EQ(builds, 1);
  const Ask asks[] = {
      {"KeptMeshesTest.Box", {1, 2, 3, 0}, true},
      {"KeptMeshesTest.Ball", {1, 2, 3, 0}, false},
      {"KeptMeshesTest.Box", {1, 2, 3, 0.5f}, false},
      {"KeptMeshesTest.Box", {3, 2, 1, 0}, false},
      {"KeptMeshesTest.Box", {1, 2, 3.0001f, 0}, false},
  };
  for (const Ask& ask : asks) {
    const int before = builds;
    const Mesh* mesh = KeptMesh(ask.kind, ask.sizes, build).get();
    EXPECT_EQ(mesh == first, ask.sameAsFirst) << ask.kind << " " << ask.sizes[3];
    EXPECT_EQ(builds - before, ask.sameAsFirst ? 0 : 1) << ask.kind;
    // Asked again, each is the one built just now.
    EXPECT_EQ(KeptMesh(ask.kind, ask.sizes, build).get(), mesh);
  }
}

struct PaintAsk {
  const char* name;
  Color color;
  float smoothness;
  bool sameAsFirst;
};

TEST(KeptMaterials, TheSameNameColourAndSmoothnessShareOneMaterial) {
  const Color red{1, 0, 0, 1};
  const auto first = KeptMaterial("KeptMeshesTest.Red", red, 0.3f);
  EXPECT_EQ(first->name, "KeptMeshesTest.Red");
  EXPECT_EQ(first->smoothness, 0.3f);
  const PaintAsk asks[] = {
      {"KeptMeshesTest.Red", red, 0.3f, true},
      {"KeptMeshesTest.Crimson", red, 0.3f, false},
      {"KeptMeshesTest.Red", {1, 0, 0, 0.5f}, 0.3f, false},
      {"KeptMeshesTest.Red", {1, 0.01f, 0, 1}, 0.3f, false},
      {"KeptMeshesTest.Red", red, 0.4f, false},
  };
  for (const PaintAsk& ask : asks) {
    const auto material = KeptMaterial(ask.name, ask.color, ask.smoothness);
    EXPECT_EQ(material == first, ask.sameAsFirst) << ask.name << " " << ask.smoothness;
    EXPECT_EQ(material->color.a, ask.color.a);
    EXPECT_EQ(material->smoothness, ask.smoothness);
  }
}

}  // namespace
}  // namespace paw
