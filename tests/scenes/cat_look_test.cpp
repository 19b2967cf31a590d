// The cats' look: every coat-coloured mesh follows SelectColor, the coats tell apart at a
// glance, and the look only rides on the rig's bodies, close to their colliders, adding no
// physics of its own.
#include "scenes/cat_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scenes/cat_rig.h"
#include "tests/support/physics_fixture.h"

namespace paw {
namespace {

// Straight-line distance in RGB, with alpha left out. Two greys 0.2 apart in each channel are
// about 0.35 apart here, which passes a 0.3 limit; 0.15 in each gives about 0.26, which does not.
float Difference(Color a, Color b) {
  const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return std::sqrt(r * r + g * g + bl * bl);
}

class CatLookTest : public ::testing::Test {
 protected:
  CatLookTest() {
    DeclareCatRigSettings();
    // The player's cat: the one that holds all four coats, starting in ginger.
    cat = &BuildCatRig({.name = "PlayerCat", .side = CatSide::Player, .layer = "Player"});
  }
  // Gathers active looks in hierarchy order. The sharing test below relies on that order to pair
  // the pieces of two cats by index.
  std::vector<SkinnedMeshRenderer*> Looks() {
    return cat->gameObject().GetComponentsInChildren<SkinnedMeshRenderer>();
  }

  // As a member it is built before the constructor's body runs, so BuildCatRig has a scene to
  // build into. It also outlives every use of cat, which points into it and owns nothing.
  PhysicsFixture scene;
  Cat* cat = nullptr;
};

// CatLookTest already is a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CatCoats : public CatLookTest, public ::testing::WithParamInterface<int> {};

TEST_P(CatCoats, SelectColorLeavesNoPartInTheGingerCoat) {
  const int coat = GetParam();
  // These sizes are asserted, not just expected, because the coat number, up to 3, indexes all
  // three lists below.
  ASSERT_EQ(cat->bodyMaterials.size(), 4u);
  ASSERT_EQ(cat->furMaterials.size(), 4u);
  ASSERT_EQ(cat->eyeMaterials.size(), 4u);
  cat->SelectColor(coat);
  const auto& body = cat->bodyMaterials;
  const auto& fur = cat->furMaterials;
  const auto& eye = cat->eyeMaterials;
  int bodies = 0, furs = 0, irises = 0;
  for (SkinnedMeshRenderer* look : Looks()) {
    // Slots are compared by which material they hold, not by its colour, so a lookalike copy of a
    // coat's material would not be counted.
    for (const auto& slot : look->sharedMaterials) {
      EXPECT_NE(slot, body[0]) << look->gameObject().name << " kept the ginger body";
      EXPECT_NE(slot, fur[0]) << look->gameObject().name << " kept the ginger fur";
      EXPECT_NE(slot, eye[0]) << look->gameObject().name << " kept the green eyes";
      // Each comparison adds 0 or 1, so these count slots, not renderers: a mesh with both body
      // and fur adds to both totals.
      bodies += slot == body[static_cast<size_t>(coat)];
      furs += slot == fur[static_cast<size_t>(coat)];
      irises += slot == eye[static_cast<size_t>(coat)];
    }
    EXPECT_LE(static_cast<int>(look->sharedMaterials.size()), look->sharedMesh->subMeshCount())
        << look->gameObject().name << ": a slot without a sub-mesh draws nothing";
  }
  EXPECT_GE(bodies, 7) << "torso, head, three legs, the arm and the tail";
  EXPECT_GE(furs, 7) << "chest, muzzle, three feet, the paw and the tail's tip";
  EXPECT_GE(irises, 1);
  ASSERT_FALSE(cat->catEyes.empty());
  for (const auto& eyes : cat->catEyes) {
    // Stops before slot 2 is read from a shorter list.
    ASSERT_GE(eyes->sharedMaterials.size(), 3u) << "white, iris, pupil";
    EXPECT_NE(eyes->sharedMaterials[0], eyes->sharedMaterials[2]) << "a pupil darker than white";
  }
}

// Coat 0 is left out: it is the ginger one the cat starts in, and selecting it would fail the
// checks that no slot still holds entry 0.
INSTANTIATE_TEST_SUITE_P(Coats, CatCoats, ::testing::Values(1, 2, 3));

TEST_F(CatLookTest, TheOpponentNeverWearsThePlayersCoat) {
  const Cat& rival = BuildCatRig(
      {.name = "EnemyCat", .side = CatSide::Opponent, .layer = "Enemy", .position = {0, 0, 2}});
  // The rival's list is one short, three coats to the player's four, because the player's first
  // coat is missing from it.
  ASSERT_EQ(rival.bodyMaterials.size(), cat->bodyMaterials.size() - 1);
  for (const auto& coat : rival.bodyMaterials)
    EXPECT_NE(coat->color, cat->bodyMaterials[0]->color);
  // The list shows what the rival could wear; this looks at what its meshes hold, trim and eyes
  // included. Colours are compared, so another material of the same ginger would fail too.
  for (SkinnedMeshRenderer* look :
       rival.gameObject().GetComponentsInChildren<SkinnedMeshRenderer>())
    for (const auto& slot : look->sharedMaterials)
      EXPECT_NE(slot->color, cat->bodyMaterials[0]->color) << look->gameObject().name;
}

// The rig part a look rides on: the object under the cat's root that carries it.
const GameObject& PartOf(const SkinnedMeshRenderer& look, const Cat& cat) {
  const Transform* t = &look.transform();
  // Climbs to the direct child of the cat's root, and stops at once if the look is that child
  // itself. The look must belong to this cat: from elsewhere the climb would run past the topmost
  // parent into null.
  while (t->parent() != &cat.transform())
    t = t->parent();
  return t->gameObject();
}

// A part's look is built once for its sizes: a second cat (here the rival, at the next load
// or the same one) draws the same meshes in the same paints, and within a cat only the two
// hind legs, built alike, share theirs.
TEST_F(CatLookTest, CatsOfOneBuildShareTheirLooksAndOtherPartsKeepTheirOwn) {
  const Cat& rival = BuildCatRig(
      {.name = "EnemyCat", .side = CatSide::Opponent, .layer = "Enemy", .position = {0, 0, 2}});
  const std::vector<SkinnedMeshRenderer*> mine = Looks();
  const std::vector<SkinnedMeshRenderer*> theirs =
      rival.gameObject().GetComponentsInChildren<SkinnedMeshRenderer>();
  ASSERT_EQ(mine.size(), theirs.size());
  // Keeps coat + 1 in range below. The rival lacks the player's first coat, so its coats 0, 1 and
  // 2 are the player's 1, 2 and 3.
  ASSERT_EQ(rival.bodyMaterials.size() + 1, cat->bodyMaterials.size());
  for (size_t coat = 0; coat < rival.bodyMaterials.size(); ++coat) {
    EXPECT_EQ(rival.bodyMaterials[coat], cat->bodyMaterials[coat + 1]) << "coat " << coat;
    EXPECT_EQ(rival.furMaterials[coat], cat->furMaterials[coat + 1]) << "coat " << coat;
    EXPECT_EQ(rival.eyeMaterials[coat], cat->eyeMaterials[coat + 1]) << "coat " << coat;
  }
  for (size_t i = 0; i < mine.size(); ++i) {
    const std::string& look = mine[i]->gameObject().name;
    const std::string& part = PartOf(*mine[i], *cat).name;
    // Confirms that index i means the same piece on both cats before their meshes are compared.
    EXPECT_EQ(look, theirs[i]->gameObject().name);
    EXPECT_EQ(mine[i]->sharedMesh.get(), theirs[i]->sharedMesh.get()) << look << " on " << part;
    // Looking only at earlier pieces visits each pair once and never a piece with itself.
    for (size_t j = 0; j < i; ++j) {
      const std::string& other = PartOf(*mine[j], *cat).name;
      const std::string& otherLook = mine[j]->gameObject().name;
      // The same look of the other hind leg: the leg itself, or the same piece on it.
      const bool twin = part.starts_with("HindLeg") && other.starts_with("HindLeg") &&
                        (look == otherLook || (look == part && otherLook == other));
      // Compares two yes-or-no answers, so it fails both ways: when twins have separate meshes and
      // when any other pair shares one.
      EXPECT_EQ(mine[i]->sharedMesh.get() == mine[j]->sharedMesh.get(), twin)
          << look << " on " << part << " and " << otherLook << " on " << other;
    }
  }
}

TEST(CatPalette, TheCoatsTellApartAndEachHasAContrastingFur) {
  const CatPalette& palette = SharedCatPalette();
  ASSERT_EQ(palette.body.size(), 4u);
  ASSERT_EQ(palette.fur.size(), 4u);
  ASSERT_EQ(palette.eye.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GT(Difference(palette.body[i]->color, palette.fur[i]->color), 0.3f) << "coat " << i;
    for (size_t j = i + 1; j < 4; ++j) {
      EXPECT_GT(Difference(palette.body[i]->color, palette.body[j]->color), 0.3f)
          << "bodies " << i << " and " << j;
      // Furs need only half the distance asked of bodies and eyes: greys 0.1 apart in each
      // channel, about 0.17 in all, are enough.
      EXPECT_GT(Difference(palette.fur[i]->color, palette.fur[j]->color), 0.15f)
          << "furs " << i << " and " << j;
      EXPECT_GT(Difference(palette.eye[i]->color, palette.eye[j]->color), 0.3f)
          << "eyes " << i << " and " << j;
    }
  }
}

// No step is taken, so looks and colliders are compared in the pose the rig was built in.
TEST_F(CatLookTest, TheLookRidesOnTheBodiesCloseToTheirCollidersAndAddsNoPhysics) {
  const Transform* root = &cat->transform();
  // Colliders and bodies may sit only on direct children of the root, so a look piece hung deeper
  // that brought its own would fail here.
  for (Collider* c : cat->gameObject().GetComponentsInChildren<Collider>())
    EXPECT_EQ(c->transform().parent(), root) << c->gameObject().name << " is not a rig part";
  for (Rigidbody* b : cat->gameObject().GetComponentsInChildren<Rigidbody>())
    EXPECT_EQ(b->transform().parent(), root) << b->gameObject().name << " is not a rig part";

  const std::vector<SkinnedMeshRenderer*> looks = Looks();
  EXPECT_GE(looks.size(), 12u);
  for (SkinnedMeshRenderer* look : looks) {
    const std::string& name = look->gameObject().name;
    // The body may be on the look's own object, when the look is the rig part itself, or on one
    // above it.
    Rigidbody* body = look->gameObject().GetComponentInParent<Rigidbody>();
    ASSERT_NE(body, nullptr) << name << " rides on no body";
    EXPECT_FALSE(body->isKinematic) << name << " rides on a mover";
    Collider* shape = body->gameObject().GetComponent<Collider>();
    ASSERT_NE(shape, nullptr) << name;
    // Ears, whiskers and the tail's tip reach past the shapes, by no more than a hand.
    const Bounds limit = shape->bounds();
    const float reach = 0.1f;
    // Mesh bounds are in the look's own space while the collider's are in world space, so each
    // corner is transformed before the two are compared.
    const Bounds& b = look->sharedMesh->bounds();
    // The signs give the box's eight corners. If all of them lie within the widened limits, so
    // does everything between them, and no vertex has to be visited. A collider ending at x 0.2
    // lets a corner reach just short of 0.3.
    for (float x : {-1.0f, 1.0f})
      for (float y : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
          const Vec3 corner = look->transform().TransformPoint(
              b.center + Vec3{x * b.extents.x, y * b.extents.y, z * b.extents.z});
          const Vec3 lo = limit.min(), hi = limit.max();
          EXPECT_TRUE(corner.x > lo.x - reach && corner.x < hi.x + reach &&
                      corner.y > lo.y - reach && corner.y < hi.y + reach &&
                      corner.z > lo.z - reach && corner.z < hi.z + reach)
              << name << " on " << body->gameObject().name << " reaches " << corner.x << ", "
              << corner.y << ", " << corner.z;
        }
  }
}

}  // namespace
}  // namespace paw
