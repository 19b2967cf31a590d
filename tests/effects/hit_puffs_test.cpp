// Hit puffs in flight: the particles of a puff land on the same world path wherever the puffs'
// object stands, however it is turned and scaled, and whether or not it moves between bursts;
// their size shrinks alike and every puff vanishes at the end of its life.
#include "effects/hit_puffs.h"

#include <gtest/gtest.h>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

struct PlaceCase {
  const char* name;
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  bool underParent;  // the puffs' object hangs under a moved parent
};

class HitPuffsPlace : public ::testing::TestWithParam<PlaceCase>, public SceneFixture {
 protected:
  HitPuffs& MakePuffs(const std::string& name) {
    HitPuffs& puffs = Spawn<HitPuffs>(name);
    puffs.Build(2, MeshBuilder::Icosphere(0.5f, 1));
    return puffs;
  }
};

TEST_P(HitPuffsPlace, ParticlesFollowTheSameWorldPathAsPuffsAtTheOrigin) {
  const PlaceCase& c = GetParam();
  HitPuffs& reference = MakePuffs("AtTheOrigin");
  HitPuffs& placed = MakePuffs("Placed");
  Transform& place = placed.transform();
  if (c.underParent) {
    GameObject& parent = GameObject::Create("Holder");
    parent.transform().localPosition = {0.5f, -1, 2};
    parent.transform().localRotation = Quat::AngleAxis(40, {1, 0, 0});
    place.SetParent(&parent.transform(), false);
  }
  place.localPosition = c.position;
  place.localRotation = c.rotation;
  place.localScale = c.scale;

  const Vec3 hit{0.3f, 1.2f, -0.4f};
  for (HitPuffs* puffs : {&reference, &placed})
    puffs->Burst(hit, Color::white(), {1, 0.5f, 0});
  // Halfway, the placed puffs' object is taken back to the origin: its particles follow on.
  for (int frame = 0; frame < 20; ++frame) {
    if (frame == 10 && !c.underParent) {
      place.localPosition = Vec3::zero();
      place.localRotation = Quat::identity();
      place.localScale = Vec3::one();
    }
    Step();
    ASSERT_EQ(placed.active(), 1);
    for (size_t i = 0; i < HitPuffs::kParticles; ++i) {
      const Transform& want = reference.puffs[0].particles[i]->transform();
      const Transform& got = placed.puffs[0].particles[i]->transform();
      ASSERT_TRUE(got.gameObject().activeInHierarchy());
      const Vec3 wantAt = want.position();
      const Vec3 gotAt = got.position();
      EXPECT_NEAR(gotAt.x, wantAt.x, 1e-4f) << "frame " << frame << " particle " << i;
      EXPECT_NEAR(gotAt.y, wantAt.y, 1e-4f) << "frame " << frame << " particle " << i;
      EXPECT_NEAR(gotAt.z, wantAt.z, 1e-4f) << "frame " << frame << " particle " << i;
      EXPECT_EQ(got.localScale, want.localScale);
    }
  }
  // Every particle of the puff has left the hit point.
  for (size_t i = 0; i < HitPuffs::kParticles; ++i)
    EXPECT_GT(Distance(reference.puffs[0].particles[i]->transform().position(), hit), 0.05f);
  Simulate(0.5f);
  EXPECT_EQ(placed.active(), 0);
  EXPECT_EQ(reference.active(), 0);
  for (size_t i = 0; i < HitPuffs::kParticles; ++i)
    EXPECT_FALSE(placed.puffs[0].particles[i]->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Places, HitPuffsPlace,
    ::testing::Values(PlaceCase{"AtTheOrigin", {}, Quat::identity(), Vec3::one(), false},
                      PlaceCase{"Moved", {2, 0.5f, -3}, Quat::identity(), Vec3::one(), false},
                      PlaceCase{
                          "Turned", {}, Quat::AngleAxis(70, {0, 1, 0.3f}), Vec3::one(), false},
                      PlaceCase{"Scaled", {}, Quat::identity(), {2, 0.5f, 1}, false},
                      PlaceCase{"UnderAMovedParent", {}, Quat::identity(), Vec3::one(), true}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace paw
