// The animal prefabs: each is wired as a fighting animal (bodies, colliders, layers, joints,
// muscles, links), its clips find their bones, and its attacks reach a cat that stands where
// the stage puts it while its idle pose keeps clear of it.
#include "scenes/animal_prefabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fighters/animal_collider.h"
#include "fighters/animator_link.h"
#include "fighters/ragdoll_link.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/puppet.h"
#include "scenes/cat_rig.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

constexpr AnimalKind kKinds[] = {AnimalKind::Penguin, AnimalKind::Dog, AnimalKind::Bear};

std::string KindName(const ::testing::TestParamInfo<AnimalKind>& info) {
  return std::string(AnimalName(info.param));
}

bool IsUnder(const Transform* t, const Transform& root) {
  for (; t; t = t->parent())
    if (t == &root) return true;
  return false;
}

void CollectTree(Transform& t, std::vector<Transform*>& out) {
  out.push_back(&t);
  for (Transform* child : t.children())
    CollectTree(*child, out);
}

// No physics world: the bodies stay where they are built and only the skeleton moves, so the
// poses below are the clips' own.
class AnimalPrefabTest : public ::testing::TestWithParam<AnimalKind>, public SceneFixture {
 public:
  void Build() {
    DeclareCatRigSettings();
    const AnimalKind kind = GetParam();
    LoadScene("AnimalPrefab", [this, kind] {
      cat = &BuildCatRig({.name = "PlayerCat",
                          .side = CatSide::Player,
                          .layer = "Player",
                          .position = {0, AnimalPlayerHeight(kind), 0}});
      stand = &BuildAnimalStand(kind, {});
      animal = &BuildAnimal(kind, FaceCat(kind, {}));
      // The test plays the states itself: the animal never starts an attack of its own.
      animal->randomMinRange = animal->randomMaxRange = std::numeric_limits<int>::max();
    });
    animator = animal->gameObject().GetComponentInChildren<Animator>();
    ASSERT_NE(animator, nullptr);
  }

  Cat* cat = nullptr;
  GameObject* stand = nullptr;
  Animal* animal = nullptr;
  Animator* animator = nullptr;
};

TEST_P(AnimalPrefabTest, EveryBodyIsAJointedAnimalPartFollowedByAMuscle) {
  Build();
  GameObject& root = animal->gameObject();
  EXPECT_EQ(root.name, AnimalName(GetParam()));
  const int animalLayer = LayerMask::NameToLayer("Animal");
  const std::vector<Rigidbody*> bodies = root.GetComponentsInChildren<Rigidbody>();
  ASSERT_GE(bodies.size(), 4u);
  auto* puppet = root.GetComponent<Puppet>();
  ASSERT_NE(puppet, nullptr);
  ASSERT_EQ(puppet->muscles.size(), bodies.size());
  int unjointed = 0;
  for (Rigidbody* body : bodies) {
    SCOPED_TRACE(body->gameObject().name);
    GameObject& part = body->gameObject();
    EXPECT_EQ(part.layer, animalLayer);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(part.GetComponents<Collider>().empty()) << "a body without a shape";
    auto* receiver = part.GetComponent<AnimalCollider>();
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(receiver->animal.get(), animal);
    if (auto* joint = part.GetComponent<CharacterJoint>()) {
      ASSERT_TRUE(joint->connectedBody);
      EXPECT_TRUE(std::find(bodies.begin(), bodies.end(), joint->connectedBody.get()) !=
                  bodies.end())
          << "jointed to a body of another rig";
    } else {
      ++unjointed;
    }
    // One muscle per body, pulling it toward a bone of the animated skeleton that starts
    // exactly where the body is.
    const auto muscle = std::find_if(puppet->muscles.begin(), puppet->muscles.end(),
                                     [&](const PuppetMuscle& m) { return m.body.get() == body; });
    ASSERT_NE(muscle, puppet->muscles.end());
    ASSERT_TRUE(muscle->target);
    EXPECT_TRUE(IsUnder(muscle->target.get(), animator->transform()));
    EXPECT_LT((muscle->target->position() - part.transform().position()).magnitude(), 1e-4f);
  }
  EXPECT_EQ(unjointed, 1) << "one trunk, every other body hangs on a joint";
}

TEST_P(AnimalPrefabTest, LinksReachTheAnimatorAndThePuppetAndTheFieldsNameItsStates) {
  Build();
  GameObject& root = animal->gameObject();
  auto* animatorLink = dynamic_cast<AnimatorLink*>(animal->animator.get());
  ASSERT_NE(animatorLink, nullptr);
  EXPECT_EQ(animatorLink->animator.get(), animator);
  auto* ragdoll = dynamic_cast<RagdollLink*>(animal->puppet.get());
  ASSERT_NE(ragdoll, nullptr);
  EXPECT_EQ(ragdoll->puppet.get(), root.GetComponent<Puppet>());

  EXPECT_GE(animal->attackAnims.size(), 2u);
  for (const std::string& state : animal->attackAnims)
    EXPECT_TRUE(animator->HasState(state)) << state;
  EXPECT_TRUE(animator->HasState(animal->winAnim)) << animal->winAnim;
  EXPECT_TRUE(animator->HasState("Idle"));
  EXPECT_EQ(animal->playerHeight, AnimalPlayerHeight(GetParam()));

  // The stand carries the cat at the animal's height, on the ground layer.
  auto* top = stand->GetComponent<BoxCollider>();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(stand->layer, LayerMask::NameToLayer("Ground"));
  const Bounds b = top->bounds();
  EXPECT_NEAR(b.center.y + b.extents.y, animal->playerHeight, 1e-5f);
  EXPECT_GT(b.extents.x, 0.2f);
  EXPECT_GT(b.extents.z, 0.35f);
}

TEST_P(AnimalPrefabTest, EveryStateFindsItsBonesAndMovesThem) {
  Build();
  Step();  // the default state binds and poses first
  ASSERT_EQ(animator->currentStateName(), "Idle");
  std::vector<std::string> states = animal->attackAnims;
  states.push_back(animal->winAnim);
  states.push_back("Idle");
  std::vector<Transform*> bones;
  CollectTree(animator->transform(), bones);
  for (const std::string& state : states) {
    SCOPED_TRACE(state);
    std::vector<Vec3> before;
    for (Transform* t : bones)
      before.push_back(t->position());
    animator->Play(state);
    Step(12);
    float moved = 0;
    for (size_t i = 0; i < bones.size(); ++i)
      moved = std::max(moved, (bones[i]->position() - before[i]).magnitude());
    EXPECT_GT(moved, 0.01f) << "the state moves no bone";
  }
  EXPECT_TRUE(errors().empty()) << errors().front();
}

// How far the animal's shapes are from the cat's, with each body moved onto its bone: the
// pose the puppet drives the animal into. Animal shapes are taken as spheres and capsules
// (boxes by their corners' sphere); the cat's parts by their world boxes.
float DistanceToBox(Vec3 p, const Bounds& box) {
  const Vec3 lo = box.center - box.extents, hi = box.center + box.extents;
  const Vec3 q{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y),
               std::clamp(p.z, lo.z, hi.z)};
  return (p - q).magnitude();
}

float GapToCat(const Animal& animal, const std::vector<Bounds>& catParts) {
  float gap = std::numeric_limits<float>::infinity();
  const auto* puppet = animal.gameObject().GetComponent<Puppet>();
  for (const PuppetMuscle& muscle : puppet->muscles) {
    const Transform& bone = *muscle.target;
    for (Collider* collider : muscle.body->gameObject().GetComponents<Collider>()) {
      std::vector<Vec3> samples;
      float radius = 0;
      if (auto* sphere = dynamic_cast<SphereCollider*>(collider)) {
        samples.push_back(bone.TransformPoint(sphere->center));
        radius = sphere->radius;
      } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(collider)) {
        Vec3 axis;
        (capsule->direction == 0 ? axis.x : capsule->direction == 2 ? axis.z : axis.y) = 1;
        const float half = std::max(capsule->height * 0.5f - capsule->radius, 0.0f);
        for (int i = 0; i <= 8; ++i)
          samples.push_back(bone.TransformPoint(capsule->center + axis * (half * (i / 4.0f - 1))));
        radius = capsule->radius;
      } else if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
        samples.push_back(bone.TransformPoint(box->center));
        radius = std::min({box->size.x, box->size.y, box->size.z}) * 0.5f;
      }
      for (Vec3 p : samples)
        for (const Bounds& part : catParts)
          gap = std::min(gap, DistanceToBox(p, part) - radius);
    }
  }
  return gap;
}

TEST_P(AnimalPrefabTest, IdleKeepsClearOfTheCatAndEveryAttackReachesItInItsWindow) {
  Build();
  std::vector<Bounds> catParts;
  for (Collider* c : cat->gameObject().GetComponentsInChildren<Collider>())
    catParts.push_back(c->bounds());
  ASSERT_FALSE(catParts.empty());

  float idleGap = std::numeric_limits<float>::infinity();
  for (int frame = 0; frame < 150; ++frame) {
    Step();
    idleGap = std::min(idleGap, GapToCat(*animal, catParts));
  }
  EXPECT_GT(idleGap, 0.03f) << "idling, the animal would lean on the cat";

  for (const std::string& attack : animal->attackAnims) {
    SCOPED_TRACE(attack);
    animator->Play(attack);
    // The hurting window opens 0.1 s into an attack; the pose leads the bodies a little, so
    // it has to get there well before the window closes at 0.3 s.
    float reach = std::numeric_limits<float>::infinity();
    for (double t = 0; t < 0.25; t += frameDelta()) {
      Step();
      if (t >= 0.1) reach = std::min(reach, GapToCat(*animal, catParts));
    }
    EXPECT_LT(reach, -0.03f) << "the attack stops short of the cat";
    animator->Play("Idle");
    Step(60);
  }
}

// The meshes an object's looks draw, in scene order.
std::vector<const Mesh*> MeshesOf(const GameObject& go) {
  std::vector<const Mesh*> meshes;
  for (const SkinnedMeshRenderer* look : go.GetComponentsInChildren<SkinnedMeshRenderer>(true))
    meshes.push_back(look->sharedMesh.get());
  return meshes;
}

// The looks of an animal and its stand are built once for their sizes: the same animal built
// again at the next load draws the same meshes.
TEST_P(AnimalPrefabTest, TheNextLoadsAnimalAndStandDrawTheLastOnesMeshes) {
  Build();
  const std::vector<const Mesh*> animalMeshes = MeshesOf(animal->gameObject());
  const std::vector<const Mesh*> standMeshes = MeshesOf(*stand);
  ASSERT_FALSE(animalMeshes.empty());
  ASSERT_FALSE(standMeshes.empty());
  Build();
  EXPECT_EQ(MeshesOf(animal->gameObject()), animalMeshes);
  EXPECT_EQ(MeshesOf(*stand), standMeshes);
}

INSTANTIATE_TEST_SUITE_P(Animals, AnimalPrefabTest, ::testing::ValuesIn(kKinds), KindName);

TEST(AnimalPrefabs, ThreeSizesAndTheirOrder) {
  // The penguin is the smallest and needs the lowest stand, the bear the biggest and highest.
  EXPECT_LT(AnimalHeight(AnimalKind::Penguin), AnimalHeight(AnimalKind::Bear) * 0.5f);
  EXPECT_LT(AnimalPlayerHeight(AnimalKind::Penguin), AnimalPlayerHeight(AnimalKind::Dog));
  EXPECT_LT(AnimalPlayerHeight(AnimalKind::Dog), AnimalPlayerHeight(AnimalKind::Bear));
  EXPECT_EQ(AnimalKindAt(0), AnimalKind::Penguin);
  EXPECT_EQ(AnimalKindAt(4), AnimalKind::Dog);
  EXPECT_EQ(AnimalKindAt(-1), AnimalKind::Bear);
}

}  // namespace
}  // namespace paw
