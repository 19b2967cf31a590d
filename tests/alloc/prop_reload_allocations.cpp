// Props that a stage builds again at every load, from meshes made once, add nothing to a warm
// reload: a soft prop takes the mesh copy and working state a prop of its mesh left, and the
// copy of a static mesh whose tree is kept goes into the shape the last world handed on. The
// figure is the reload of a floor with the props less the reload of the floor alone, so that
// what the runtime's load makes of its own is left out.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "effects/b_soft_body.h"
#include "tests/alloc/allocation_counter.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

constexpr int kProps = 3;

struct PropCase {
  const char* name;
  void (*build)(GameObject& prop, const std::shared_ptr<Mesh>& mesh);
};

/// Made once, as the game's kept looks are.
const std::shared_ptr<Mesh>& PropMesh() {
  static const std::shared_ptr<Mesh> mesh = MeshBuilder::Icosphere(0.6f, 3);
  return mesh;
}

void Floor() {
  GameObject& floor = GameObject::Create("Floor");
  floor.AddComponent<BoxCollider>().size = {20, 1, 20};
  floor.transform().localPosition = {0, -0.5f, 0};
}

class PropReload : public ::testing::TestWithParam<PropCase>, public PhysicsFixture {
 protected:
  void SetUp() override {
    SetFrameDelta(1.0 / 60.0);
    SceneManager::Register("PropReload.Floor", [] { Floor(); });
    // The builder is the case's own: a scene builder outlives the test.
    static void (*build)(GameObject&, const std::shared_ptr<Mesh>&) = nullptr;
    build = GetParam().build;
    SceneManager::Register("PropReload.Props", [] {
      Floor();
      for (int i = 0; i < kProps; ++i) {
        GameObject& prop = GameObject::Create("Prop");
        prop.transform().localPosition = {2.0f * static_cast<float>(i), 0.6f, 0};
        build(prop, PropMesh());
      }
    });
  }

  /// Allocations of the load of `scene` over itself, once earlier loads have warmed it.
  long WarmReload(const char* scene) {
    for (int i = 0; i < 3; ++i) {
      runtime().LoadSceneNow(scene);
      Step(30);
    }
    const long allocated = AllocationsDuring([&] { runtime().LoadSceneNow(scene); });
    PrintAllocationTraces();  // where, with PAW_ALLOC_TRACES set
    Step(30);
    return allocated;
  }
};

TEST_P(PropReload, PropsMadeAgainAtALoadAllocateNothing) {
  const long floor = WarmReload("PropReload.Floor");
  const long props = WarmReload("PropReload.Props");
  std::printf("a reload allocates %ld times, %ld with %d props\n", floor, props, kProps);
  EXPECT_EQ(props - floor, 0);
  EXPECT_EQ(FindObjectsOfType<MeshCollider>().size(), static_cast<size_t>(kProps))
      << "every prop stands on a mesh collider";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PropReload,
    ::testing::Values(PropCase{"StaticMesh",
                               [](GameObject& prop, const std::shared_ptr<Mesh>& mesh) {
                                 prop.AddComponent<MeshFilter>().sharedMesh = mesh;
                                 prop.AddComponent<MeshCollider>().SetSharedMesh(mesh);
                               }},
                      PropCase{"SoftProp",
                               [](GameObject& prop, const std::shared_ptr<Mesh>& mesh) {
                                 prop.AddComponent<MeshFilter>().sharedMesh = mesh;
                                 prop.AddComponent<MeshRenderer>();
                                 prop.AddComponent<BoxCollider>();
                                 prop.AddComponent<BSoftBody>();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
