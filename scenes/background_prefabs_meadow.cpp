// The sunny meadow: green grass under a clear blue sky, a winding dirt path and a white
// picket fence behind the fight, round trees and bushes beyond it, a red barn, rolling hills
// and clouds far off. Near the fight: a round hay bale behind the player's cat and a picnic
// blanket with a cushion beside the fighters, both soft.
// Each merged piece is built once for the process (a function's static) and drawn by every
// later load: none of them ever changes. The soft props are built anew, as they dent.
#include <cmath>
#include <string>

#include "effects/b_soft_body.h"
#include "scenes/background_prefabs.h"
#include "scenes/background_prefabs_kit.h"

namespace paw {

namespace {

using backdrop::Paint;
using backdrop::Piece;
using backdrop::Scatter;

// The fence runs along z behind the fight, as the main camera sees it, and the path between.
constexpr float kFenceX = -5.6f;
constexpr float kPathX = -3.6f;

void Path(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto step = backdrop::Disc(0.62f, 20);
    for (float z = -14; z <= 30; z += 0.45f)
      batch.Add(*step, {kPathX + 0.55f * std::sin(z * 0.27f), 0, z});
    return batch.Build("Path");
  }();
  GameObject& path =
      Piece(root, "Path", mesh, {Paint("Path", {0.80f, 0.68f, 0.47f, 1}, 0.05f)}, {0, 0.006f, 0});
  path.GetComponent<MeshRenderer>()->castShadows = false;
}

void Fence(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto picket = MeshBuilder::Box({0.09f, 0.78f, 0.035f});
    auto tip = MeshBuilder::Box({0.064f, 0.064f, 0.035f});
    auto post = MeshBuilder::Box({0.11f, 0.92f, 0.11f});
    const float from = -9, to = 18;
    for (float z = from; z <= to; z += 0.22f) {
      batch.Add(*picket, {kFenceX, 0.39f, z}, Quat::Euler(0, 90, 0));
      batch.Add(*tip, {kFenceX, 0.78f, z}, Quat::Euler(0, 90, 45));
    }
    for (float z = from; z <= to; z += 1.76f)
      batch.Add(*post, {kFenceX + 0.06f, 0.46f, z});
    auto rail = MeshBuilder::Box({0.04f, 0.07f, to - from});
    for (float y : {0.24f, 0.58f})
      batch.Add(*rail, {kFenceX + 0.04f, y, (from + to) * 0.5f});
    return batch.Build("Fence");
  }();
  Piece(root, "Fence", mesh, {Paint("FencePaint", {0.97f, 0.96f, 0.92f, 1})}, {});
}

// A round tree: a tapered trunk and a crown of three overlapping balls in two greens.
void Tree(backdrop::MeshBatch& batch, const Mesh& trunk, const Mesh& ball, Vec3 at, float height,
          int i) {
  const float trunkHeight = height * 0.45f;
  batch.Add(trunk, at + Vec3{0, trunkHeight * 0.5f, 0}, Quat::identity(),
            {height * 0.22f, trunkHeight, height * 0.22f}, 0);
  const float crown = height * 0.3f;
  const float turn = Scatter(i, 1) * 6.28f;
  const Vec3 centre = at + Vec3{0, trunkHeight + crown * 0.75f, 0};
  batch.Add(ball, centre, Quat::identity(), Vec3::one() * crown, 1);
  for (int k = 0; k < 2; ++k) {
    const float a = turn + static_cast<float>(k) * 2.4f;
    const Vec3 off{std::cos(a) * crown * 0.6f, crown * (0.25f - 0.35f * static_cast<float>(k)),
                   std::sin(a) * crown * 0.6f};
    batch.Add(ball, centre + off, Quat::identity(), Vec3::one() * crown * 0.72f, 2 + k % 2);
  }
}

void Trees(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    // Two near the edges of the main view, a row further back, and clumps where the ball
    // camera looks past the thrower; the middle of the view stays open to the hills.
    const Vec3 places[] = {{-10.0f, 0, -4.2f}, {-11.5f, 0, 5.6f},  {-9.5f, 0, 11.0f},
                           {-22.0f, 0, -2.0f}, {-16.0f, 0, 12.5f}, {-24.0f, 0, 6.5f},
                           {-14.0f, 0, -8.0f}, {-28.0f, 0, 1.5f},  {-12.0f, 0, 17.0f},
                           {-20.0f, 0, 16.5f}, {-30.0f, 0, 10.0f}, {-6.7f, 0, 20.5f},
                           {-12.5f, 0, 34.0f}};
    auto trunk = backdrop::Cylinder(0.18f, 1, 10, 0.11f);
    auto ball = MeshBuilder::Icosphere(1, 2);
    int i = 0;
    for (Vec3 at : places) {
      Tree(batch, *trunk, *ball, at, 3.4f + 1.6f * Scatter(i, 2), i);
      ++i;
    }
    return batch.Build("Trees");
  }();
  Piece(root, "Trees", mesh,
        {Paint("Bark", {0.46f, 0.31f, 0.18f, 1}), Paint("Leaves", {0.22f, 0.52f, 0.20f, 1}),
         Paint("LeavesLight", {0.32f, 0.62f, 0.24f, 1}),
         Paint("LeavesDark", {0.17f, 0.44f, 0.19f, 1})},
        {});
}

void Bushes(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto ball = MeshBuilder::Icosphere(1, 2);
    auto bloom = MeshBuilder::Icosphere(0.07f, 1);
    const Vec3 places[] = {{-6.5f, 0, -2.4f}, {-6.8f, 0, 2.6f},  {-6.4f, 0, 6.4f},
                           {-6.9f, 0, 9.8f},  {-6.6f, 0, -5.8f}, {-7.0f, 0, 13.5f}};
    int i = 0;
    for (Vec3 at : places) {
      const float size = 0.45f + 0.25f * Scatter(i, 3);
      for (int k = 0; k < 3; ++k) {
        const Vec3 off{0.25f * Scatter(i, 10 + k) - 0.12f, 0,
                       (static_cast<float>(k) - 1) * size * 0.9f};
        const float r = size * (k == 1 ? 1.0f : 0.75f);
        batch.Add(*ball, at + off + Vec3{0, r * 0.7f, 0}, Quat::identity(), {r, r * 0.85f, r},
                  k == 1 ? 0 : 1);
      }
      for (int k = 0; k < 7; ++k) {
        const float a = 6.28f * Scatter(i, 20 + k), up = 0.3f + 0.6f * Scatter(i, 30 + k);
        const Vec3 dir{std::cos(a) * 0.9f, up, std::sin(a) * 1.4f};
        batch.Add(*bloom, at + Vec3{0, size * 0.6f, 0} + dir.normalized() * size * 0.95f,
                  Quat::identity(), Vec3::one(), 2 + k % 2);
      }
      ++i;
    }
    return batch.Build("Bushes");
  }();
  Piece(root, "Bushes", mesh,
        {Paint("Bush", {0.20f, 0.50f, 0.22f, 1}), Paint("BushLight", {0.28f, 0.58f, 0.24f, 1}),
         Paint("BloomPink", {1.0f, 0.55f, 0.72f, 1}), Paint("BloomWhite", {1, 1, 0.95f, 1})},
        {});
}

// Little flowers and tufts of grass strewn in front of the fight and along the fence, never
// inside the fighters' ground.
void Flowers(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto stem = backdrop::Cylinder(0.012f, 1, 5);
    auto head = MeshBuilder::Icosphere(0.032f, 1);
    auto tuft = backdrop::Cone(0.035f, 1, 5);
    for (int i = 0; i < 120; ++i) {
      // A quarter are tufts in front of the fight, where the camera is near; the rest are
      // flowers and tufts along the path and the fence.
      const bool front = i % 4 == 0;
      const Vec3 at = front ? Vec3{1.3f + 1.6f * Scatter(i, 40), 0, -2.2f + 5.6f * Scatter(i, 41)}
                            : Vec3{-5.3f + 3.4f * Scatter(i, 40), 0, -7 + 20 * Scatter(i, 41)};
      if (!front && i % 2 == 0) {
        const float h = 0.07f + 0.07f * Scatter(i, 42);
        batch.Add(*stem, at + Vec3{0, h * 0.5f, 0}, Quat::identity(), {1, h, 1}, 0);
        batch.Add(*head, at + Vec3{0, h, 0}, Quat::identity(), Vec3::one(), 2 + i % 3);
      } else {
        for (int k = 0; k < 3; ++k)
          batch.Add(*tuft,
                    at + Vec3{0.03f * static_cast<float>(k), 0, 0.02f * static_cast<float>(k)},
                    Quat::Euler(12 * static_cast<float>(k - 1), 0, 15 * static_cast<float>(k - 1)),
                    {1, 0.08f + 0.04f * static_cast<float>(k % 2), 1}, 1);
      }
    }
    return batch.Build("Flowers");
  }();
  GameObject& flowers = Piece(
      root, "Flowers", mesh,
      {Paint("Stem", {0.25f, 0.55f, 0.2f, 1}), Paint("Tuft", {0.30f, 0.60f, 0.22f, 1}),
       Paint("FlowerYellow", {1.0f, 0.86f, 0.25f, 1}),
       Paint("FlowerPink", {0.98f, 0.45f, 0.62f, 1}), Paint("FlowerWhite", {1.0f, 1.0f, 0.96f, 1})},
      {});
  flowers.GetComponent<MeshRenderer>()->castShadows = false;
}

// A little red barn with a white-trimmed door, where the ball camera looks past the thrower.
void Barn(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    const Vec3 at{-15, 0, 19};
    batch.Add(*MeshBuilder::Box({4.2f, 2.6f, 3.2f}), at + Vec3{0, 1.3f, 0}, Quat::identity(),
              Vec3::one(), 0);
    // The roof: two slabs meeting at the ridge.
    for (float side : {-1.f, 1.f})
      batch.Add(*MeshBuilder::Box({4.5f, 0.16f, 2.1f}), at + Vec3{0, 3.2f, side * 0.78f},
                Quat::Euler(side * 38, 0, 0), Vec3::one(), 1);
    // The gable ends: a turned square fills the triangle under the ridge.
    batch.Add(*MeshBuilder::Box({4.15f, 1.6f, 1.6f}), at + Vec3{0, 2.6f, 0}, Quat::Euler(45, 0, 0),
              {1, 1, 1}, 0);
    batch.Add(*MeshBuilder::Box({0.06f, 1.7f, 1.3f}), at + Vec3{2.11f, 0.85f, 0}, Quat::identity(),
              Vec3::one(), 2);
    batch.Add(*MeshBuilder::Box({0.08f, 0.12f, 1.5f}), at + Vec3{2.13f, 1.72f, 0}, Quat::identity(),
              Vec3::one(), 3);
    for (float z : {-0.7f, 0.7f})
      batch.Add(*MeshBuilder::Box({0.08f, 1.8f, 0.12f}), at + Vec3{2.13f, 0.9f, z},
                Quat::identity(), Vec3::one(), 3);
    return batch.Build("Barn");
  }();
  Piece(root, "Barn", mesh,
        {Paint("BarnRed", {0.78f, 0.20f, 0.16f, 1}), Paint("Roof", {0.38f, 0.30f, 0.30f, 1}),
         Paint("BarnDoor", {0.58f, 0.14f, 0.12f, 1}), Paint("Trim", {0.97f, 0.96f, 0.92f, 1})},
        {});
}

// Hills and clouds far away, their colours already leaning toward the sky's.
void Distance(Transform& root) {
  static const std::shared_ptr<Mesh> hillsMesh = [&] {
    backdrop::MeshBatch hills;
    auto dome = MeshBuilder::Icosphere(1, 3);
    const Vec3 hillPlaces[] = {{-60, 0, -30}, {-75, 0, 5},  {-62, 0, 35}, {-90, 0, -5},
                               {-85, 0, 45},  {-50, 0, 60}, {-15, 0, 95}};
    int i = 0;
    for (Vec3 at : hillPlaces) {
      const float r = 26 + 14 * Scatter(i, 50);
      hills.Add(*dome, at, Quat::identity(), {r, r * 0.28f, r * 1.3f}, i % 2);
      ++i;
    }
    return hills.Build("Hills");
  }();
  GameObject& hill = Piece(root, "Hills", hillsMesh,
                           {Paint("Hill", {0.46f, 0.70f, 0.42f, 1}, 0.0f),
                            Paint("HillFar", {0.52f, 0.74f, 0.55f, 1}, 0.0f)},
                           {});
  hill.GetComponent<MeshRenderer>()->castShadows = false;

  static const std::shared_ptr<Mesh> cloudsMesh = [&] {
    backdrop::MeshBatch clouds;
    auto puff = MeshBuilder::Icosphere(1, 2);
    const Vec3 cloudPlaces[] = {
        {-70, 17, -12}, {-80, 22, 14}, {-65, 14, 30}, {-90, 26, -30}, {-55, 19, 52}};
    int i = 0;
    for (Vec3 at : cloudPlaces) {
      for (int k = 0; k < 5; ++k) {
        const float r = 3.5f + 2.5f * Scatter(i * 5 + k, 51);
        const Vec3 off{0, (k % 2 == 0 ? 0.0f : 1.5f) * Scatter(i, 52 + k),
                       (static_cast<float>(k) - 2) * 3.6f};
        clouds.Add(*puff, at + off, Quat::identity(), {r * 0.8f, r * 0.7f, r});
      }
      ++i;
    }
    return clouds.Build("Clouds");
  }();
  GameObject& cloud =
      Piece(root, "Clouds", cloudsMesh, {Paint("Cloud", {1.25f, 1.25f, 1.3f, 1}, 0.0f)}, {});
  cloud.GetComponent<MeshRenderer>()->castShadows = false;
}

void SoftProps(Transform& root) {
  // Each prop dents a copy of its own: the meshes they are made from are made once.
  // A round bale of hay lying across behind the cat: a beaten cat falls back into it.
  static const std::shared_ptr<Mesh> bale = backdrop::Drum(0.34f, 0.62f, 0.06f, 32);
  backdrop::SoftProp(root, "HayBale", bale, {0.93f, 0.77f, 0.36f, 1},
                     backdrop::kBehindCat + Vec3{0, 0.34f, -0.05f}, Quat::identity(), 0.1f);
  // A picnic blanket beside the fight, checked red and white, with a fat cushion on it.
  static const std::shared_ptr<Mesh> checksMesh = [&] {
    backdrop::MeshBatch checks;
    auto square = MeshBuilder::Box({0.25f, 0.01f, 0.25f});
    for (int x = 0; x < 6; ++x)
      for (int z = 0; z < 6; ++z)
        checks.Add(
            *square,
            {(static_cast<float>(x) - 2.5f) * 0.25f, 0, (static_cast<float>(z) - 2.5f) * 0.25f},
            Quat::identity(), Vec3::one(), (x + z) % 2);
    return checks.Build("PicnicBlanket");
  }();
  GameObject& blanket = Piece(
      root, "PicnicBlanket", checksMesh,
      {Paint("CheckRed", {0.86f, 0.18f, 0.2f, 1}), Paint("CheckWhite", {0.98f, 0.96f, 0.92f, 1})},
      backdrop::kBesideFight + Vec3{-0.35f, 0.006f, 0}, Quat::Euler(0, 12, 0));
  blanket.GetComponent<MeshRenderer>()->castShadows = false;
  static const std::shared_ptr<Mesh> cushion = backdrop::RoundedBox({0.36f, 0.15f, 0.32f}, 3.2f);
  backdrop::SoftProp(root, "PicnicCushion", cushion, {0.98f, 0.74f, 0.25f, 1},
                     backdrop::kBesideFight + Vec3{0, 0.16f, 0.1f}, Quat::Euler(0, 25, 0));
}

}  // namespace

GameObject& BuildMeadow(Transform* parent) {
  GameObject& root = backdrop::Root(BackgroundKind::Meadow, parent);
  Transform& t = root.transform();
  backdrop::Patches(t, "GrassPatches", {0.38f, 0.64f, 0.27f, 1}, 70, 90, {-12, 0, -10}, {4, 0, 20},
                    0.5f, 1.8f);
  backdrop::Patches(t, "GrassLight", {0.48f, 0.75f, 0.34f, 1}, 50, 95, {-12, 0, -10}, {4, 0, 20},
                    0.4f, 1.4f, 0.0045f);
  Path(t);
  Fence(t);
  Trees(t);
  Bushes(t);
  Flowers(t);
  Barn(t);
  Distance(t);
  SoftProps(t);
  return root;
}

}  // namespace paw
