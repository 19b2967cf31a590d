// The soft body: dents worked out by hand on a small strip of vertices (radius and its cap,
// the speed threshold, size and mass factors, normal or velocity, the own-collider filter,
// the depth default, the dry run), the collider swap, the private copy, relax and reset, the
// refusal of skinned meshes, and the fast paths (grid, incremental normals) agreeing with a
// plain pass over the whole mesh.
#include "effects/b_soft_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/mesh_normals.h"
#include "tests/support/expect_vec.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Five vertices on the x axis at 0, 0.1, 0.2, 0.3 and 0.5 from the origin, where the dents
// land, and a far row at z = 2 that closes the triangles and never moves.
constexpr std::array<float, 5> kRow{0, 0.1f, 0.2f, 0.3f, 0.5f};

// Builds the ten-vertex mesh the hand-worked dents assume: indices 0 to 4 are the near row on the
// x axis and index i + 5 is the far vertex at the same x. Moves and ExpectFarRowStill read the
// vertices by this numbering, so a change of order here breaks both.
std::shared_ptr<Mesh> Strip() {
  std::vector<Vec3> v;
  for (float x : kRow)
    v.push_back({x, 0, 0});
  for (float x : kRow)
    v.push_back({x, 0, 2});
  std::vector<int> tris;
  // Two triangles close the quad between neighbours i and i + 1. For i = 0 they are (0, 5, 1) and
  // (1, 5, 6); the edges (0, 0, 2) x (0.1, 0, 0) of the first give +y, so with this winding the
  // flat strip faces up.
  for (int i = 0; i + 1 < 5; ++i)
    tris.insert(tris.end(), {i, i + 5, i + 1, i + 1, i + 5, i + 6});
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(v);
  mesh->SetTriangles(tris);
  // Normals and bounds are worked out from the vertices and triangles, so both must be set first.
  // The flat strip gives bounds with a top of y = 0, which the relax test uses to tell stale
  // bounds from fresh ones.
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

// Base of the soft body tests: it joins the gtest fixture to the scene and adds helpers that make
// a prop and measure its dents. Moves and ExpectFarRowStill fit props made from Strip alone, as
// they compare with the fixed places in kRow.
class SoftBodyTest : public ::testing::Test, public SceneFixture {
 protected:
  // An object with the strip in a mesh holder and a box collider, and the soft body woken on
  // it; `configure` sets fields before it wakes.
  template <class F>
  BSoftBody& Prop(F configure, std::shared_ptr<Mesh> asset = Strip()) {
    // The prop stands at the origin with no parent, so unless configure turns or scales it, world
    // points and directions passed to the dent calls equal local ones.
    GameObject& go = GameObject::Create("Prop");
    // The default argument is evaluated at each call, so a prop made without an asset gets a strip
    // of its own. Tests about sharing pass one asset to several props instead.
    go.AddComponent<MeshFilter>().sharedMesh = std::move(asset);
    go.AddComponent<MeshRenderer>();
    go.AddComponent<BoxCollider>();
    // The object is switched off before the soft body is added, so that its wake-up waits for the
    // SetActive(true) below. Woken at once, it would miss the fields, the scale and the additional
    // components that configure supplies.
    go.SetActive(false);
    BSoftBody& soft = go.AddComponent<BSoftBody>();
    configure(soft, go);
    go.SetActive(true);
    return soft;
  }
  BSoftBody& Prop() {
    return Prop([](BSoftBody&, GameObject&) {});
  }
  // How far each row vertex moved from its place on the strip.
  static std::array<Vec3, 5> Moves(const BSoftBody& soft) {
    // The difference is taken in the object's own space, so a turned or scaled prop still reports
    // local moves. The working mesh must exist: a component that refused its mesh returns null
    // here.
    std::array<Vec3, 5> moves;
    for (size_t i = 0; i < 5; ++i)
      moves[i] = soft.workingMesh()->vertices()[i] - Vec3{kRow[i], 0, 0};
    return moves;
  }
  // The tolerance is 0 because the far row lies 2 units away, well outside the largest radius of
  // the strip cases (0.6062), so these vertices must keep their exact values.
  static void ExpectFarRowStill(const BSoftBody& soft) {
    for (size_t i = 0; i < 5; ++i)
      ExpectNear(soft.workingMesh()->vertices()[i + 5], Vec3{kRow[i], 0, 2}, 0);
  }
};

// ---------------------------------------------------------------- DeformAtPoint

struct PointCase {
  // The name becomes the suffix of the generated test name, so it has to be unique within the
  // table and made of letters and digits.
  const char* name;
  Vec3 objectScale;
  float objectTurnZ;  // degrees about z
  float forceMultiplier;
  float impactForce, impactScale;
  // True moves the vertices along the normal passed in, false against it: with the normal (0, 1,
  // 0) the cases expect +y and -y.
  bool inverseImpacts;
  // Zero stands for "use forceMultiplier", another value replaces it. With forceMultiplier 2, a 0
  // here gives m = 2 x 0.35 = 0.7 and a first move of 0.7 x 0.25 = 0.175; a 3 gives m = 1.05 and
  // 0.2625.
  float custForceMult;
  // False is the dry run: the call goes through with the same arguments but must leave the
  // vertices and the mesh revision as they were.
  bool updateMesh;
  Vec3 localDirection;             // of the moves, in the object's space
  std::array<float, 5> distances;  // how far each row vertex moves along it
};

class SoftBodyPoint : public SoftBodyTest, public ::testing::WithParamInterface<PointCase> {};

// Sets up the object from the case, dents it once at its origin with world up as the normal, and
// compares the five moves with the table. In the capped cases r before the cap is 0.25 x 0.025 /
// 1.732 x 1000 = 3.608, so the limit of 0.25 + 0.25 = 0.5 decides.
TEST_P(SoftBodyPoint, MovesTheVerticesWithinTheRadiusByTheSquaredFallOff) {
  const PointCase& c = GetParam();
  BSoftBody& soft = Prop([&](BSoftBody& s, GameObject& go) {
    s.forceMultiplier = c.forceMultiplier;
    go.transform().localScale = c.objectScale;
    go.transform().localRotation = Quat::AngleAxis(c.objectTurnZ, Vec3::forward());
  });
  // Read after the prop has woken, so that changes made to the mesh during wake-up do not count
  // against the dry run.
  const std::uint64_t revision = soft.workingMesh()->revision();
  soft.DeformAtPoint({0, 0, 0}, {0, 1, 0}, c.impactForce, c.impactScale, c.inverseImpacts,
                     c.custForceMult, c.updateMesh);
  const auto moves = Moves(soft);
  // Unmoved vertices are compared as well, with a distance of 0, so a radius that is too large
  // fails here just as a wrong depth does.
  for (size_t i = 0; i < 5; ++i)
    ExpectNear(moves[i], c.localDirection * c.distances[i], 2e-6f);
  ExpectFarRowStill(soft);
  if (!c.updateMesh) {
    EXPECT_EQ(soft.workingMesh()->revision(), revision);
  }
}

// Worked out by hand. s = |localScale| (sqrt 3 for unit scale), m = mult x 0.35,
// r = impactScale x 0.025 / s x force capped at impactScale + 0.25, move = m (r^2 - x^2).
//  * Capped: scale 0.25 caps r at 0.5 (R = 0.25): m = 0.35 gives 0.0875, 0.084, 0.0735, 0.056
//    and 0 for the vertex exactly at r.
//  * Uncapped: scale 1, force 20: r = 0.2887, R = 1/12: 0.029167, 0.025667, 0.015167, 0, 0.
//  * Scaled object (2, 2, 2): s = 2 sqrt 3, r = 0.1443, R = 1/48 in local units: 0.0072917,
//    0.0037917, then 0; the direction is not scaled.
INSTANTIATE_TEST_SUITE_P(HandWorked, SoftBodyPoint,
                         ::testing::Values(PointCase{"RadiusCapped",
                                                     Vec3::one(),
                                                     0,
                                                     1,
                                                     1000,
                                                     0.25f,
                                                     true,
                                                     1,
                                                     true,
                                                     {0, 1, 0},
                                                     {0.0875f, 0.084f, 0.0735f, 0.056f, 0}},
                                           PointCase{"CapHoldsHoweverFast",
                                                     Vec3::one(),
                                                     0,
                                                     1,
                                                     1e6f,
                                                     0.25f,
                                                     true,
                                                     1,
                                                     true,
                                                     {0, 1, 0},
                                                     {0.0875f, 0.084f, 0.0735f, 0.056f, 0}},
                                           PointCase{"RadiusFromForce",
                                                     Vec3::one(),
                                                     0,
                                                     1,
                                                     20,
                                                     1,
                                                     true,
                                                     1,
                                                     true,
                                                     {0, 1, 0},
                                                     {0.0291667f, 0.0256667f, 0.0151667f, 0, 0}},
                                           PointCase{"AgainstTheNormal",
                                                     Vec3::one(),
                                                     0,
                                                     1,
                                                     1000,
                                                     0.25f,
                                                     false,
                                                     1,
                                                     true,
                                                     {0, -1, 0},
                                                     {0.0875f, 0.084f, 0.0735f, 0.056f, 0}},
                                           PointCase{"ZeroSelectsForceMultiplier",
                                                     Vec3::one(),
                                                     0,
                                                     2,
                                                     1000,
                                                     0.25f,
                                                     true,
                                                     0,
                                                     true,
                                                     {0, 1, 0},
                                                     {0.175f, 0.168f, 0.147f, 0.112f, 0}},
                                           PointCase{"OwnMultiplierWins",
                                                     Vec3::one(),
                                                     0,
                                                     2,
                                                     1000,
                                                     0.25f,
                                                     true,
                                                     3,
                                                     true,
                                                     {0, 1, 0},
                                                     {0.2625f, 0.252f, 0.2205f, 0.168f, 0}},
                                           PointCase{"DryRunLeavesTheMesh",
                                                     Vec3::one(),
                                                     0,
                                                     1,
                                                     1000,
                                                     0.25f,
                                                     true,
                                                     1,
                                                     false,
                                                     {0, 1, 0},
                                                     {0, 0, 0, 0, 0}},
                                           PointCase{"ScaledObject",
                                                     {2, 2, 2},
                                                     0,
                                                     1,
                                                     20,
                                                     1,
                                                     true,
                                                     1,
                                                     true,
                                                     {0, 1, 0},
                                                     {0.00729167f, 0.00379167f, 0, 0, 0}},
                                           // Turned 90 degrees about z, world up is local +x.
                                           PointCase{"TurnedObject",
                                                     Vec3::one(),
                                                     90,
                                                     1,
                                                     1000,
                                                     0.25f,
                                                     true,
                                                     1,
                                                     true,
                                                     {1, 0, 0},
                                                     {0.0875f, 0.084f, 0.0735f, 0.056f, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- DeformWithCollision

struct ContactCase {
  // One contact: how fast it comes, what the striker carries, which factors are switched on, and
  // the direction and length of the dent expected at each vertex of the near row.
  const char* name;
  Vec3 relativeVelocity;
  // Independent switches, because the size factor needs both a body and a collider on the striker
  // while the mass factor needs just the body. Where a part is absent, its pointer in the
  // Collision stays unset.
  bool strikerBody, strikerCollider;
  // The first two let the striker's mass and size strengthen the dent; the third takes its
  // direction from the contact normal instead of the relative velocity.
  bool useColliderMass, useColliderScale, useCollisionNormal;
  Vec3 localDirection;
  std::array<float, 5> distances;
};

// The striker, when it has them: a body of mass 2 and a box of size (2, 1, 2), whose world
// box has a size vector of length 3, so the size factor is 2.1. The contact point is the
// origin with normal +x. Worked out by hand (s = sqrt 3):
//  * No factors, 20 units/s down: direction v x 0.025 x 0.35 = (0, -0.175, 0), r = 0.2887,
//    R = 1/12: 0.0145833, 0.0128333, 0.0075833, 0, 0 along -y.
//  * At the threshold, 4 units/s: (0, -0.035, 0), R = 1/300: 0.00011667 at the point only.
//  * Mass 2 and size 2.1: depth 2 gives (0, -0.35, 0); r = 2.1 x 0.025 / s x 20 = 0.6062,
//    R = 0.3675: 0.128625, 0.125125, 0.114625, 0.097125, 0.041125 along -y.
//  * Mass only (no collider): (0, -0.35, 0) with R = 1/12: 0.0291667, 0.0256667, 0.0151667.
//  * Contact normal +x: 0.35 along +x with R = 1/12: 0.0291667, 0.0256667, 0.0151667.
class SoftBodyContact : public SoftBodyTest, public ::testing::WithParamInterface<ContactCase> {};

// Builds a Collision by hand rather than running physics, so speed, striker and contact point are
// exactly those of the case, then compares the row with the hand-worked moves.
TEST_P(SoftBodyContact, DentsFromTheContactsSpeedStrikerAndPoint) {
  const ContactCase& c = GetParam();
  BSoftBody& soft = Prop([&](BSoftBody& s, GameObject&) {
    s.useColliderMass = c.useColliderMass;
    s.useColliderScale = c.useColliderScale;
    s.useCollisionNormal = c.useCollisionNormal;
  });
  GameObject& striker = GameObject::Create("Striker");
  // The striker stands 3 units above the prop while the contact point is the origin. The dent is
  // expected around the origin, so it has to be placed by the contact and not by the striker's
  // position.
  striker.transform().localPosition = {0, 3, 0};
  Collision hit;
  hit.gameObject = &striker;
  hit.relativeVelocity = c.relativeVelocity;
  if (c.strikerBody) {
    hit.rigidbody = &striker.AddComponent<Rigidbody>();
    hit.rigidbody->mass = 2;
  }
  if (c.strikerCollider) {
    auto& box = striker.AddComponent<BoxCollider>();
    box.size = {2, 1, 2};
    hit.collider = &box;
  }
  // The normal is +x while the velocity points down, so the direction of the dent shows which of
  // the two was used. The fourth value is the prop's own collider, the fifth the striker's, which
  // is null when the case has none.
  hit.contacts.push_back({{0, 0, 0}, {1, 0, 0}, 0, soft.meshCollider(), hit.collider});
  soft.DeformWithCollision(hit);
  const auto moves = Moves(soft);
  for (size_t i = 0; i < 5; ++i)
    ExpectNear(moves[i], c.localDirection * c.distances[i], 2e-6f);
  ExpectFarRowStill(soft);
}

// Without factors 20 units/s give a depth of 20 x 0.025 = 0.5, hence 0.5 x 0.35 = 0.175; a unit
// contact normal has no such speed factor, so it gives the full 0.35. JustBelowTheThreshold has
// mass 2 and still expects nothing: the limit of 4 applies to the bare speed, not to 2 x 3.999.
INSTANTIATE_TEST_SUITE_P(HandWorked, SoftBodyContact,
                         ::testing::Values(ContactCase{"NoStrikerFactors",
                                                       {0, -20, 0},
                                                       false,
                                                       false,
                                                       true,
                                                       true,
                                                       false,
                                                       {0, -1, 0},
                                                       {0.0145833f, 0.0128333f, 0.00758333f, 0, 0}},
                                           ContactCase{"AtTheThresholdDents",
                                                       {0, -4, 0},
                                                       false,
                                                       false,
                                                       true,
                                                       true,
                                                       false,
                                                       {0, -1, 0},
                                                       {0.000116667f, 0, 0, 0, 0}},
                                           ContactCase{"JustBelowTheThreshold",
                                                       {0, -3.999f, 0},
                                                       true,
                                                       true,
                                                       true,
                                                       true,
                                                       false,
                                                       {0, -1, 0},
                                                       {0, 0, 0, 0, 0}},
                                           ContactCase{"MassAndSize",
                                                       {0, -20, 0},
                                                       true,
                                                       true,
                                                       true,
                                                       true,
                                                       false,
                                                       {0, -1, 0},
                                                       {0.128625f, 0.125125f, 0.114625f, 0.097125f,
                                                        0.041125f}},
                                           ContactCase{"FactorsSwitchedOff",
                                                       {0, -20, 0},
                                                       true,
                                                       true,
                                                       false,
                                                       false,
                                                       false,
                                                       {0, -1, 0},
                                                       {0.0145833f, 0.0128333f, 0.00758333f, 0, 0}},
                                           ContactCase{"SizeNeedsACollider",
                                                       {0, -20, 0},
                                                       true,
                                                       false,
                                                       true,
                                                       true,
                                                       false,
                                                       {0, -1, 0},
                                                       {0.0291667f, 0.0256667f, 0.0151667f, 0, 0}},
                                           ContactCase{"SizeNeedsABody",
                                                       {0, -20, 0},
                                                       false,
                                                       true,
                                                       true,
                                                       true,
                                                       false,
                                                       {0, -1, 0},
                                                       {0.0145833f, 0.0128333f, 0.00758333f, 0, 0}},
                                           ContactCase{"AlongTheContactNormal",
                                                       {0, -20, 0},
                                                       false,
                                                       false,
                                                       true,
                                                       true,
                                                       true,
                                                       {1, 0, 0},
                                                       {0.0291667f, 0.0256667f, 0.0151667f, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With checkColliderIsThisObject on, a contact point counts when its own-side collider sits on the
// soft body's object and is skipped when it belongs to a child. With the check off, the child's
// point dents too.
TEST_F(SoftBodyTest, OwnColliderFilterSkipsPointsOfAChildsCollider) {
  struct FilterCase {
    bool check;
    bool onChild;
    bool dents;
  };
  for (FilterCase c : {FilterCase{true, true, false}, FilterCase{true, false, true},
                       FilterCase{false, true, true}}) {
    // A new prop for each combination, so a dent from one pass cannot be taken for a dent of the
    // next.
    BSoftBody& soft =
        Prop([&](BSoftBody& s, GameObject&) { s.checkColliderIsThisObject = c.check; });
    GameObject& child = GameObject::Create("Child", &soft.transform());
    // The casts give both branches the type Collider*; pointers to two different derived colliders
    // have no common type for the conditional operator.
    Collider* own = c.onChild ? static_cast<Collider*>(&child.AddComponent<SphereCollider>())
                              : static_cast<Collider*>(soft.meshCollider());
    // No striker object, body or collider is filled in, so the contact also has to work with those
    // left at their defaults and without mass or size factors.
    Collision hit;
    hit.relativeVelocity = {0, -20, 0};
    hit.contacts.push_back({{0, 0, 0}, {0, 1, 0}, 0, own, nullptr});
    soft.DeformWithCollision(hit);
    // A dent from 20 units/s moves the first vertex by about -0.0146 and a skipped point leaves it
    // at 0, so the limit of -0.01 separates the two.
    EXPECT_EQ(Moves(soft)[0].y < -0.01f, c.dents)
        << "check " << c.check << " on child " << c.onChild;
  }
}

// Contact points are applied one after another to the same vertices, not all measured against the
// shape before the collision.
TEST_F(SoftBodyTest, EveryPointOfAContactDentsInTurn) {
  BSoftBody& soft = Prop();
  Collision hit;
  hit.relativeVelocity = {0, -20, 0};
  // The same point twice: the second dent starts from where the first left the vertices.
  hit.contacts.push_back({{0, 0, 0}, {0, 1, 0}, 0, soft.meshCollider(), nullptr});
  hit.contacts.push_back({{0, 0, 0}, {0, 1, 0}, 0, soft.meshCollider(), nullptr});
  soft.DeformWithCollision(hit);
  // The point vertex moves 0.0145833 twice (it stays within the radius, now 0.0145833 away:
  // R - q shrinks by q = 0.0145833^2 the second time).
  const float first = 0.0145833f, R = 1.0f / 12.0f;
  // Here 0.175 x (0.0833333 - 0.0002127) = 0.0145461, so the sum is 0.0291294. Two dents worked
  // out from the same starting shape would give 0.0291667, and the tolerance of 2e-6 is fine
  // enough to tell them apart.
  const float second = 0.175f * (R - first * first);
  EXPECT_NEAR(Moves(soft)[0].y, -(first + second), 2e-6f);
}

// ---------------------------------------------------------------- set-up and colliders

TEST_F(SoftBodyTest, WakeUpSwapsTheCollidersForOneMeshColliderOnAPrivateCopy) {
  auto asset = Strip();
  // A copy by value, taken before a prop uses the asset, so that a write into the shared mesh
  // would show up in the comparisons below.
  const std::vector<Vec3> assetVertices = asset->vertices();
  // The sphere is added beside the box that Prop always gives, so the swap has to remove more than
  // one collider and of more than one type.
  BSoftBody& soft =
      Prop([](BSoftBody&, GameObject& go) { go.AddComponent<SphereCollider>(); }, asset);
  GameObject& go = soft.gameObject();
  Step();  // destroyed components go at the end of the frame
  // The copy must be a different mesh, and both the mesh filter and the new collider must point to
  // it; otherwise what is drawn and what is hit would drift apart after a dent.
  EXPECT_NE(soft.workingMesh().get(), asset.get());
  EXPECT_EQ(go.GetComponent<MeshFilter>()->sharedMesh, soft.workingMesh());
  const auto colliders = go.GetComponents<Collider>();
  ASSERT_EQ(colliders.size(), 1u) << "the box and the sphere are destroyed";
  ASSERT_EQ(colliders[0], soft.meshCollider());
  EXPECT_EQ(soft.meshCollider()->sharedMesh(), soft.workingMesh());

  // A second prop on the same asset dents on its own; the asset never changes.
  BSoftBody& other = Prop([](BSoftBody&, GameObject&) {}, asset);
  // Both props are awake before the first is dented, so this shows that neither the asset nor the
  // second prop shares vertex storage with the first.
  soft.DeformAtPoint({0, 0, 0}, {0, 1, 0}, 1000, 0.25f, true, 1, true);
  EXPECT_EQ(asset->vertices(), assetVertices);
  EXPECT_EQ(other.workingMesh()->vertices(), assetVertices);
  EXPECT_NE(soft.workingMesh()->vertices(), assetVertices);
}

// With dynamicMeshCollision off, neither wake-up nor a dent may touch the colliders: the box stays
// and no mesh collider appears, though the mesh is still deformed.
TEST_F(SoftBodyTest, WithoutDynamicCollisionTheCollidersStay) {
  BSoftBody& soft = Prop([](BSoftBody& s, GameObject&) { s.dynamicMeshCollision = false; });
  soft.DeformAtPoint({0, 0, 0}, {0, 1, 0}, 1000, 0.25f, true, 1, true);
  EXPECT_EQ(soft.meshCollider(), nullptr);
  EXPECT_NE(soft.gameObject().GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(soft.gameObject().GetComponent<MeshCollider>(), nullptr);
}

TEST_F(SoftBodyTest, AColliderRemovedByOtherCodeComesBackWithTheNextDent) {
  BSoftBody& soft = Prop();
  // Destruction takes effect at the end of the frame, so the Step is needed before meshCollider()
  // reads as null and the dent has something to restore.
  Destroy(*soft.meshCollider());
  Step();
  ASSERT_EQ(soft.meshCollider(), nullptr);
  soft.DeformAtPoint({0, 0, 0}, {0, 1, 0}, 1000, 0.25f, true, 1, true);
  ASSERT_NE(soft.meshCollider(), nullptr);
  EXPECT_EQ(soft.meshCollider()->sharedMesh(), soft.workingMesh());
  // Exactly one: the dent puts back the missing collider and must not pile up a second.
  EXPECT_EQ(soft.gameObject().GetComponents<MeshCollider>().size(), 1u);
}

// The object has an ordinary mesh filter as well as the skinned renderer, so it is the renderer
// that causes the refusal. The public calls afterwards must do nothing and must not report the
// error again.
TEST_F(SoftBodyTest, SkinnedMeshIsRefusedOnceAndTheComponentStaysInert) {
  auto asset = Strip();
  BSoftBody& soft =
      Prop([](BSoftBody&, GameObject& go) { go.AddComponent<SkinnedMeshRenderer>(); }, asset);
  const std::vector<std::string> expected{"B-SoftBody: Skinned meshes are not supported"};
  EXPECT_EQ(errors(), expected);
  GameObject& go = soft.gameObject();
  EXPECT_EQ(go.GetComponent<MeshFilter>()->sharedMesh, asset) << "no private copy";
  EXPECT_NE(go.GetComponent<BoxCollider>(), nullptr) << "no collider swap";
  Collision hit;
  // Well above the speed threshold of 4, so the lack of a dent comes from the component being
  // inert and not from a contact that is too slow.
  hit.relativeVelocity = {0, -20, 0};
  hit.contacts.push_back({{0, 0, 0}, {0, 1, 0}, 0, go.GetComponent<BoxCollider>(), nullptr});
  soft.DeformWithCollision(hit);
  soft.DeformAtPoint({0, 0, 0}, {0, 1, 0}, 1000, 0.25f, true, 1, true);
  soft.RandomImpact(1000, 0.25f, true);
  soft.LerpTowardsOriginal(1);
  soft.ResetMesh();
  // Compared with a newly built strip, as the asset itself is what could have been damaged.
  EXPECT_EQ(asset->vertices(), Strip()->vertices());
  EXPECT_EQ(soft.workingMesh(), nullptr);
  EXPECT_EQ(errors().size(), 1u);
}

// A missing mesh filter is a quiet case, unlike a skinned mesh: nothing is logged, the box
// collider stays, and the dent calls have to cope with there being no working mesh.
TEST_F(SoftBodyTest, NoMeshHolderMeansNothingHappens) {
  GameObject& go = GameObject::Create("Bare");
  go.AddComponent<BoxCollider>();
  BSoftBody& soft = go.AddComponent<BSoftBody>();
  soft.DeformAtPoint({0, 0, 0}, {0, 1, 0}, 1000, 0.25f, true, 1, true);
  soft.RandomImpact(10, 1, true);
  EXPECT_EQ(soft.workingMesh(), nullptr);
  EXPECT_NE(go.GetComponent<BoxCollider>(), nullptr);
  EXPECT_TRUE(errors().empty());
}

// ---------------------------------------------------------------- relax and reset

TEST_F(SoftBodyTest, RelaxMovesAFractionBackWithTClamped) {
  // Pairs of the fraction asked for and the part of the dent that must remain: t = 0.25 keeps
  // 0.75, while 3 acts as 1 and -2 as 0.
  struct RelaxCase {
    float t;
    float kept;  // fraction of the dent left
  };
  for (RelaxCase c : {RelaxCase{0.25f, 0.75f}, RelaxCase{1, 0}, RelaxCase{3, 0}, RelaxCase{0, 1},
                      RelaxCase{-2, 1}}) {
    // Both recalculations are off during the dent so that bounds and normals are left stale; what
    // is right afterwards must then come from the relax step.
    BSoftBody& soft = Prop([](BSoftBody& s, GameObject&) {
      s.recalculateBounds = false;
      s.recalculateNormals = false;
    });
    soft.DeformAtPoint({0, 0, 0}, {0, 1, 0}, 1000, 0.25f, true, 1, true);
    const auto dented = Moves(soft);
    ASSERT_NEAR(dented[0].y, 0.0875f, 1e-6f);
    const Bounds staleBounds = soft.workingMesh()->bounds();
    EXPECT_EQ(staleBounds.max().y, 0) << "bounds were not recomputed by the dent";
    // Normals are switched on for the relax while recalculateBounds stays false, which shows that
    // LerpTowardsOriginal refreshes the bounds regardless of that flag.
    soft.recalculateNormals = true;
    soft.LerpTowardsOriginal(c.t);
    const auto moves = Moves(soft);
    for (size_t i = 0; i < 5; ++i) {
      // A full relax must land exactly on the first positions, with no rounding left over; partial
      // ones are allowed 1e-6. After t = 0.25 the first vertex stands at 0.0875 x 0.75 = 0.065625.
      if (c.kept == 0)
        EXPECT_EQ(soft.workingMesh()->vertices()[i], (Vec3{kRow[i], 0, 0})) << "t " << c.t;
      else
        ExpectNear(moves[i], dented[i] * c.kept, 1e-6f);
    }
    // Bounds always, normals as asked: both follow the relaxed shape.
    EXPECT_NEAR(soft.workingMesh()->bounds().max().y, 0.0875f * c.kept, 1e-6f) << "t " << c.t;
    // Worked out on a copy, so the expected normals come from a whole pass over the relaxed shape
    // and leave the mesh under test untouched. The angle of 60 has to agree with the one the soft
    // body smooths with.
    Mesh expected = *soft.workingMesh();
    RecalculateNormalsSmoothingAngle(expected, 60);
    for (size_t i = 0; i < expected.normals().size(); ++i)
      ExpectNear(soft.workingMesh()->normals()[i], expected.normals()[i], 1e-6f);
  }
}

// Reset gives back the shape the prop woke with, however many dents came in between, and hands the
// new copy to both the mesh filter and the collider.
TEST_F(SoftBodyTest, ResetRestoresTheFirstMeshInAFreshCopyAndTheCollider) {
  auto asset = Strip();
  BSoftBody& soft = Prop([](BSoftBody&, GameObject&) {}, asset);
  for (int i = 0; i < 3; ++i)
    soft.RandomImpact(1000, 0.25f, i % 2 == 0);
  const Mesh* dentedMesh = soft.workingMesh().get();
  soft.ResetMesh();
  EXPECT_NE(soft.workingMesh().get(), dentedMesh);
  // The restored mesh must not be the asset itself, or the next dent would write into the mesh
  // that other props share.
  EXPECT_NE(soft.workingMesh().get(), asset.get());
  EXPECT_EQ(soft.workingMesh()->vertices(), asset->vertices());
  EXPECT_EQ(soft.workingMesh()->normals(), asset->normals());
  EXPECT_EQ(soft.gameObject().GetComponent<MeshFilter>()->sharedMesh, soft.workingMesh());
  EXPECT_EQ(soft.meshCollider()->sharedMesh(), soft.workingMesh());
}

// ---------------------------------------------------------------- props of one mesh in turn

// What a prop does before it goes, to its mesh and to the source mesh it was made from.
struct GoneCase {
  // The action is a plain function pointer, so the lambdas in the table cannot capture; what they
  // work on arrives as the two arguments.
  const char* name;
  void (*use)(BSoftBody& gone, Mesh& source);
};

// Runs one reuse test after different histories, since state left by the previous prop may depend
// on how that prop was used.
class SoftBodyAfterOneGone : public SoftBodyTest, public ::testing::WithParamInterface<GoneCase> {};

// A stage builds its props again at every load: the next prop of a mesh takes the copy and
// working state of the one gone before it, and must not be told from a prop on new room.
TEST_P(SoftBodyAfterOneGone, TheNextPropOfTheMeshStartsAndDentsAsANewOne) {
  const auto asset = MeshBuilder::Capsule(0.5f, 2, 24);
  // RandomImpact draws from the shared generator, so the seed makes the history of the first prop
  // the same in each run.
  Random::InitState(5);
  BSoftBody& gone = Prop([](BSoftBody&, GameObject&) {}, asset);
  GetParam().use(gone, *asset);
  // Read after the action, because ResetMesh exchanges the working mesh. A raw pointer is kept on
  // purpose: a shared_ptr would count as another holder, and a copy held elsewhere is not reused.
  const Mesh* room = gone.workingMesh().get();
  const std::uint64_t layout = gone.workingMesh()->layoutRevision();
  // The copy becomes free for reuse when the prop is really gone, which is at the end of the
  // frame, so the Step has to come before the next prop is made.
  Destroy(gone.gameObject());
  Step();

  BSoftBody& next = Prop([](BSoftBody&, GameObject&) {}, asset);
  // An equal mesh of its own: a prop of it starts on new room.
  BSoftBody& fresh = Prop([](BSoftBody&, GameObject&) {}, std::make_shared<Mesh>(*asset));
  EXPECT_EQ(next.workingMesh().get(), room) << "the room of the prop gone";
  EXPECT_NE(fresh.workingMesh().get(), room);
  // The mesh object is the same one as before, so its address cannot tell a user of the mesh that
  // the content was replaced; the higher layout revision does.
  EXPECT_GT(next.workingMesh()->layoutRevision(), layout)
      << "what was made of the mesh before (its GPU copy) takes it whole again";
  EXPECT_EQ(next.workingMesh()->vertices(), asset->vertices());
  EXPECT_EQ(next.workingMesh()->normals(), asset->normals());
  EXPECT_EQ(next.workingMesh()->bounds().center, asset->bounds().center);
  EXPECT_EQ(next.workingMesh()->bounds().extents, asset->bounds().extents);
  ASSERT_NE(next.meshCollider(), nullptr);
  EXPECT_EQ(next.meshCollider()->sharedMesh(), next.workingMesh());
  const auto& at = asset->vertices();
  for (int dent = 0; dent < 12; ++dent) {
    // Steps of 37 with wrap-around spread the twelve dents over the capsule: indices 0, 37, 74 and
    // so on, modulo the vertex count.
    const size_t i = static_cast<size_t>(dent * 37) % at.size();
    const Vec3 normal = asset->normals()[i];
    // Both props get identical dents, with forces from 20 to 42 and the direction reversed on each
    // third one. Custom multiplier 0 makes both use their own forceMultiplier, so a setting
    // carried over from the gone prop would show.
    for (BSoftBody* soft : {&next, &fresh})
      soft->DeformAtPoint(at[i], normal, 20 + 2.0f * static_cast<float>(dent), 1, dent % 3 != 0, 0,
                          true);
    // Exact equality after each dent: the reused state must lead to the same arithmetic as new
    // state, and the assertion stops at the first dent where they part.
    ASSERT_EQ(next.workingMesh()->vertices(), fresh.workingMesh()->vertices()) << "dent " << dent;
    ASSERT_EQ(next.workingMesh()->normals(), fresh.workingMesh()->normals()) << "dent " << dent;
    ASSERT_EQ(next.workingMesh()->bounds().extents, fresh.workingMesh()->bounds().extents);
  }
  // A full relax shows which shape was stored as the original; it must be that of the asset as it
  // is now and not one kept from the gone prop.
  next.LerpTowardsOriginal(1);
  EXPECT_EQ(next.workingMesh()->vertices(), asset->vertices()) << "its first shape is the asset's";
}

INSTANTIATE_TEST_SUITE_P(
    Uses, SoftBodyAfterOneGone,
    ::testing::Values(GoneCase{"Dented",
                               [](BSoftBody& gone, Mesh&) {
                                 for (int i = 0; i < 4; ++i)
                                   gone.RandomImpact(40, 1, i % 2 == 0);
                               }},
                      GoneCase{"DentedAndHalfRelaxed",
                               [](BSoftBody& gone, Mesh&) {
                                 // Leaves the copy between its dented and its first shape, so
                                 // neither of the two can be assumed when the mesh is taken over.
                                 gone.RandomImpact(40, 1, true);
                                 gone.LerpTowardsOriginal(0.5f);
                               }},
                      GoneCase{"ResetAndDentedAgain",
                               [](BSoftBody& gone, Mesh&) {
                                 // The reset replaces the copy in the middle of the prop's life;
                                 // the room checked later is the second one, which has been dented
                                 // again.
                                 gone.RandomImpact(40, 1, true);
                                 gone.ResetMesh();
                                 gone.RandomImpact(40, 1, false);
                               }},
                      GoneCase{"DentedWithPlainNormals",
                               [](BSoftBody& gone, Mesh&) {
                                 // Sends the gone prop through the other way of computing normals.
                                 // The next prop has the default setting and must not inherit
                                 // normals or working data from it.
                                 gone.betterRecalculateNormals = false;
                                 gone.RandomImpact(40, 1, true);
                               }},
                      // The set-up of a mesh is worked out again once the mesh changes.
                      GoneCase{"SourceChangedAfter",
                               [](BSoftBody& gone, Mesh& source) {
                                 gone.RandomImpact(40, 1, true);
                                 // Widens the source to three times its size in x and z while y
                                 // stays, so a point at (0.5, y, 0) moves to (1.5, y, 0). Anything
                                 // worked out from the old shape no longer fits, yet the room of
                                 // the copy is still expected to be reused.
                                 std::vector<Vec3> wider = source.vertices();
                                 for (Vec3& v : wider)
                                   v = {v.x * 3, v.y, v.z * 3};
                                 source.SetVertices(std::move(wider));
                                 // The test compares the next prop's normals and bounds with those
                                 // of the source, so they must be brought in line with the new
                                 // vertices first.
                                 source.RecalculateNormals();
                                 source.RecalculateBounds();
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Reuse is limited to copies that nobody else owns. The test keeps a shared_ptr past the prop's
// end, so the next prop must take another mesh and leave the held one dented as it was.
TEST_F(SoftBodyTest, AMeshCopyStillHeldElsewhereIsLeftToItsHolder) {
  const auto asset = Strip();
  BSoftBody& gone = Prop([](BSoftBody&, GameObject&) {}, asset);
  gone.DeformAtPoint({0, 0, 0}, {0, 1, 0}, 1000, 0.25f, true, 1, true);
  const std::shared_ptr<Mesh> held = gone.workingMesh();
  // A separate copy of the dented positions, so that a write into the held mesh by the next prop
  // would be noticed.
  const std::vector<Vec3> dented = held->vertices();
  Destroy(gone.gameObject());
  Step();
  BSoftBody& next = Prop([](BSoftBody&, GameObject&) {}, asset);
  EXPECT_NE(next.workingMesh(), held);
  EXPECT_EQ(held->vertices(), dented);
  EXPECT_EQ(next.workingMesh()->vertices(), asset->vertices());
}

// ---------------------------------------------------------------- fast paths

// Every vertex of `before` moved as DeformAtPoint describes it, walking the whole mesh.
std::vector<Vec3> PlainDent(const std::vector<Vec3>& before, Vec3 p, Vec3 d, float r) {
  // The reference the fast path is checked against. Here d already includes the multiplier and p
  // is in local space; a vertex's move depends on its own old position alone, so the order of the
  // walk does not matter.
  std::vector<Vec3> after = before;
  const float R = r * r;
  for (Vec3& x : after) {
    const float q = (p - x).sqrMagnitude();
    // The comparison is strict, so a vertex exactly at the radius stays. With r^2 = 1/12, a vertex
    // 0.1 away has q = 0.01 and moves by 0.073333 times d. The results are compared exactly, so
    // regrouping this expression may change the last bit and fail the test.
    if (q < R) x = x + d * (R - q);
  }
  return after;
}

// Thirty random dents on one mesh: the vertices are compared after each, normals and bounds at the
// end, so errors that build up in the incremental updates have a chance to show.
TEST_F(SoftBodyTest, GridDentsAndIncrementalNormalsMatchThePlainPassesOnABigMesh) {
  BSoftBody& soft = Prop([](BSoftBody&, GameObject&) {}, MeshBuilder::Icosphere(1, 5));
  // Guards the premise of the test: on a small mesh the result could be right without the grid
  // having had much to do.
  ASSERT_GE(soft.workingMesh()->vertices().size(), 10000u);
  Random::InitState(11);
  // The length of the unit scale vector (1, 1, 1), by which the radius is divided.
  const float s = std::sqrt(3.0f);
  for (int dent = 0; dent < 30; ++dent) {
    const std::vector<Vec3> before = soft.workingMesh()->vertices();
    // The size is passed as the upper bound and the result is used as an index, so this relies on
    // the integer range leaving that bound out.
    const int i = Random::Range(0, static_cast<int>(before.size()));
    // Position and normal are taken before the dent; the normal is a copy, because the call
    // rewrites the normals of the mesh.
    const Vec3 n = soft.workingMesh()->normals()[static_cast<size_t>(i)];
    const float force = Random::Range(2.0f, 40.0f);
    const bool inverse = dent % 3 != 0;
    soft.DeformAtPoint(before[static_cast<size_t>(i)], n, force, 1, inverse, 0, true);
    // The same radius rule as in the hand-worked cases with impactScale 1, so the cap is 1.25.
    // Forces from 2 to 40 give radii from about 0.029 to 0.577, which stay below it, so the dents
    // cover small and large patches.
    const float r = std::min(0.025f / s * force, 1.25f);
    const Vec3 d = (inverse ? n : -n) * 0.35f;
    ASSERT_EQ(soft.workingMesh()->vertices(),
              PlainDent(before, before[static_cast<size_t>(i)], d, r))
        << "dent " << dent;
  }
  Mesh full = *soft.workingMesh();
  RecalculateNormalsSmoothingAngle(full, 60);
  // A tolerance is allowed because normals updated patch by patch need not round like a single
  // pass over the whole mesh. The bounds below must agree exactly.
  for (size_t i = 0; i < full.normals().size(); ++i)
    ExpectNear(soft.workingMesh()->normals()[i], full.normals()[i], 1e-6f);
  Mesh bounds = *soft.workingMesh();
  bounds.RecalculateBounds();
  ExpectNear(soft.workingMesh()->bounds().center, bounds.bounds().center, 0);
  ExpectNear(soft.workingMesh()->bounds().extents, bounds.bounds().extents, 0);
}

// The copy keeps the asset's normals until something moves; the first dent then computes normals
// for the whole mesh, and later ones can update just a part.
TEST_F(SoftBodyTest, WakeUpLeavesTheNormalsAndTheFirstDentGivesTheWholeCalculations) {
  auto asset = MeshBuilder::Capsule(0.5f, 2, 24);
  BSoftBody& soft = Prop([](BSoftBody&, GameObject&) {}, asset);
  EXPECT_EQ(soft.workingMesh()->normals(), asset->normals()) << "until a dent, the asset's own";
  const Vec3 at = asset->vertices()[60];
  soft.DeformAtPoint(at, asset->normals()[60], 30, 1, false, 0, true);
  // Makes sure the dent moved something; without this the comparisons below would say nothing
  // about recalculation.
  ASSERT_NE(soft.workingMesh()->vertices(), asset->vertices());
  Mesh full = *soft.workingMesh();
  RecalculateNormalsSmoothingAngle(full, 60);
  // Exact, unlike the check after many dents, since the first dent is expected to run the same
  // full calculation.
  EXPECT_EQ(soft.workingMesh()->normals(), full.normals());
  full.RecalculateBounds();
  EXPECT_EQ(soft.workingMesh()->bounds().center, full.bounds().center);
  EXPECT_EQ(soft.workingMesh()->bounds().extents, full.bounds().extents);
}

TEST_F(SoftBodyTest, ADentMarksOnlyTheVerticesNearItForTheGpu) {
  BSoftBody& soft = Prop([](BSoftBody&, GameObject&) {}, MeshBuilder::Plane(10, 100));
  soft.DeformAtPoint({0, 0, 0}, {0, 1, 0}, 20, 1, false, 0, true);  // the first sets all normals
  // Clears the marks left by the first dent, so the range read below belongs to the second dent
  // alone.
  soft.workingMesh()->ClearDirtyVertices();
  soft.DeformAtPoint({2, 0, 2}, {0, 1, 0}, 20, 1, false, 0, true);
  const VertexRange dirty = soft.workingMesh()->dirtyVertices();
  const int total = static_cast<int>(soft.workingMesh()->vertices().size());
  ASSERT_FALSE(dirty.empty());
  // The range is one run of indices and may include vertices the dent did not move, so the test
  // sets an upper limit of a tenth of the mesh rather than an exact count.
  EXPECT_LT(dirty.count, total / 10) << "a small dent re-sends a small part of the mesh";
  const Vec3 moved = soft.workingMesh()->vertices()[static_cast<size_t>(dirty.first)];
  // The dent at force 20 has a radius of about 0.289. The first vertex of the run may lie outside
  // it, hence the wider limit of 0.6, which is still far from the first dent at the origin.
  EXPECT_LT(Distance(moved, {2, 0, 2}), 0.6f);
}

}  // namespace
}  // namespace paw
