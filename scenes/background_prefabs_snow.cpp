// The snowy night: deep snow under a dark blue sky full of stars and a big moon, snowy pine
// trees, a Christmas tree with glowing baubles and presents, a snowman, a log cabin with lit
// windows and smoke-grey chimney, lamp posts with warm pools of light, and white mountains
// far away. Near the fight: a snow drift behind the player's cat and a giant snowball
// beside the fighters, both soft.
// Each merged piece is built once for the process (a function's static) and drawn by every
// later load: none of them ever changes. The soft props are built anew, as they dent.
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "effects/b_soft_body.h"
#include "scenes/background_prefabs.h"
#include "scenes/background_prefabs_kit.h"

namespace paw {

namespace {

using backdrop::Paint;
using backdrop::Piece;
using backdrop::Scatter;

constexpr float kPi = std::numbers::pi_v<float>;

// Colours brighter than white glow whatever the light: windows, bulbs, stars and the moon.
constexpr Color kWarmGlow{2.2f, 1.7f, 0.8f, 1};

// A pine of three tiers, each with snow lying on its top.
void Pine(backdrop::MeshBatch& batch, const Mesh& cone, const Mesh& trunk, Vec3 at, float height) {
  batch.Add(trunk, at + Vec3{0, height * 0.08f, 0}, Quat::identity(),
            {height * 0.05f, height * 0.16f, height * 0.05f}, 0);
  for (int tier = 0; tier < 3; ++tier) {
    const float t = static_cast<float>(tier);
    const float base = height * (0.12f + 0.25f * t);
    const float radius = height * (0.34f - 0.08f * t);
    const float tall = height * (0.42f - 0.04f * t);
    batch.Add(cone, at + Vec3{0, base, 0}, Quat::identity(), {radius, tall, radius}, 1);
    batch.Add(cone, at + Vec3{0, base + tall * 0.45f, 0}, Quat::identity(),
              {radius * 0.58f, tall * 0.56f, radius * 0.58f}, 2);
  }
}

void Pines(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto cone = backdrop::Cone(1, 1, 12);
    auto trunk = backdrop::Cylinder(1, 1, 8);
    const Vec3 places[] = {{-9.0f, 0, -3.6f},
                           {-11.0f, 0, 3.8f},
                           {-8.5f, 0, 7.5f},
                           {-14.0f, 0, -0.8f},
                           {-16.0f, 0, 9.5f},
                           {-12.5f, 0, 13.0f},
                           {-19.0f, 0, 4.0f},
                           {-13.0f, 0, -7.0f},
                           {-22.0f, 0, -3.0f},
                           {-24.0f, 0, 12.0f},
                           {-9.5f, 0, 16.5f},
                           {-27.0f, 0, 6.0f},
                           // Ahead of the fight, where the over-the-shoulder view looks.
                           {-5.4f, 0, 13.5f},
                           {-10.5f, 0, 21.6f},
                           {-16.0f, 0, 26.0f},
                           {-7.5f, 0, 25.0f}};
    int i = 0;
    for (Vec3 at : places) {
      Pine(batch, *cone, *trunk, at, 3.2f + 2.4f * Scatter(i, 1));
      ++i;
    }
    return batch.Build("Pines");
  }();
  Piece(root, "Pines", mesh,
        {Paint("PineBark", {0.36f, 0.25f, 0.18f, 1}), Paint("Needles", {0.10f, 0.34f, 0.26f, 1}),
         Paint("SnowCap", {0.95f, 0.97f, 1.0f, 1}, 0.4f)},
        {});
}

// The Christmas tree left of the fight, strung with glowing baubles, a star on top and
// presents under it.
void ChristmasTree(Transform& root) {
  const Vec3 at{-4.6f, 0, -1.3f};
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto cone = backdrop::Cone(1, 1, 14);
    batch.Add(*backdrop::Cylinder(1, 1, 8), at + Vec3{0, 0.2f, 0}, Quat::identity(),
              {0.12f, 0.4f, 0.12f}, 0);
    for (int tier = 0; tier < 4; ++tier) {
      const float t = static_cast<float>(tier);
      batch.Add(*cone, at + Vec3{0, 0.3f + 0.55f * t, 0}, Quat::identity(),
                {1.05f - 0.22f * t, 0.95f - 0.08f * t, 1.05f - 0.22f * t}, 1);
    }
    auto bauble = MeshBuilder::Icosphere(0.07f, 1);
    for (int b = 0; b < 26; ++b) {
      const float h = 0.4f + 2.0f * Scatter(b, 2);
      // On the surface of the tier the height falls in.
      const float tierBase = std::floor((h - 0.3f) / 0.55f);
      const float inTier = (h - 0.3f - 0.55f * tierBase) / (0.95f - 0.08f * tierBase);
      const float r = (1.05f - 0.22f * tierBase) * (1 - inTier) + 0.03f;
      const float yaw = 2 * kPi * Scatter(b, 3);
      batch.Add(*bauble, at + Vec3{std::cos(yaw) * r, h, std::sin(yaw) * r}, Quat::identity(),
                Vec3::one(), 2 + b % 3);
    }
    batch.Add(*MeshBuilder::Icosphere(0.13f, 1), at + Vec3{0, 2.62f, 0}, Quat::identity(),
              Vec3::one(), 3);
    const Vec3 presents[] = {{0.9f, 0.16f, 0.5f}, {1.1f, 0.12f, -0.3f}, {0.6f, 0.1f, 1.0f}};
    int p = 0;
    for (Vec3 place : presents) {
      const float s = place.y * 2;
      const Quat turn = Quat::Euler(0, 25 * static_cast<float>(p), 0);
      batch.Add(*MeshBuilder::Box(Vec3::one() * s), at + Vec3{place.x, place.y, place.z}, turn,
                Vec3::one(), 5 + p % 2);
      batch.Add(*MeshBuilder::Box({s * 1.02f, s * 1.02f, s * 0.2f}),
                at + Vec3{place.x, place.y, place.z}, turn, Vec3::one(), 7);
      batch.Add(*MeshBuilder::Box({s * 0.2f, s * 1.02f, s * 1.02f}),
                at + Vec3{place.x, place.y, place.z}, turn, Vec3::one(), 7);
      ++p;
    }
    return batch.Build("ChristmasTree");
  }();
  Piece(
      root, "ChristmasTree", mesh,
      {Paint("TreeBark", {0.36f, 0.25f, 0.18f, 1}), Paint("Fir", {0.10f, 0.42f, 0.26f, 1}),
       Paint("BaubleRed", {2.0f, 0.35f, 0.35f, 1}, 0.8f),
       Paint("BaubleGold", {2.0f, 1.6f, 0.5f, 1}, 0.8f),
       Paint("BaubleBlue", {0.5f, 0.9f, 2.2f, 1}, 0.8f), Paint("GiftRed", {0.85f, 0.15f, 0.2f, 1}),
       Paint("GiftBlue", {0.25f, 0.45f, 0.9f, 1}), Paint("Ribbon", {1.0f, 0.85f, 0.3f, 1}, 0.6f)},
      {});
}

void Snowman(Transform& root) {
  const Vec3 at{-3.6f, 0, 4.4f};
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto ball = MeshBuilder::Icosphere(1, 2);
    batch.Add(*ball, at + Vec3{0, 0.34f, 0}, Quat::identity(), Vec3::one() * 0.4f, 0);
    batch.Add(*ball, at + Vec3{0, 0.88f, 0}, Quat::identity(), Vec3::one() * 0.29f, 0);
    batch.Add(*ball, at + Vec3{0, 1.29f, 0}, Quat::identity(), Vec3::one() * 0.2f, 0);
    // It looks toward the main camera (+x).
    for (float side : {-1.f, 1.f}) {
      batch.Add(*MeshBuilder::Icosphere(0.028f, 1), at + Vec3{0.18f, 1.35f, 0.07f * side},
                Quat::identity(), Vec3::one(), 1);
      batch.Add(*backdrop::Cylinder(0.018f, 0.6f, 5), at + Vec3{0.02f, 0.98f, 0.42f * side},
                Quat::Euler(side * 60, 0, 0), Vec3::one(), 3);
    }
    for (int b = 0; b < 3; ++b)
      batch.Add(*MeshBuilder::Icosphere(0.03f, 1),
                at + Vec3{0.28f - 0.01f * static_cast<float>(b),
                          0.78f + 0.11f * static_cast<float>(b), 0},
                Quat::identity(), Vec3::one(), 1);
    batch.Add(*backdrop::Cone(0.035f, 0.2f, 8), at + Vec3{0.18f, 1.29f, 0}, Quat::Euler(0, 0, -90),
              Vec3::one(), 2);
    batch.Add(*backdrop::Cylinder(0.2f, 0.03f, 16), at + Vec3{0, 1.44f, 0}, Quat::identity(),
              Vec3::one(), 1);
    batch.Add(*backdrop::Cylinder(0.13f, 0.24f, 16), at + Vec3{0, 1.57f, 0}, Quat::identity(),
              Vec3::one(), 1);
    batch.Add(*backdrop::Cylinder(0.27f, 0.06f, 16), at + Vec3{0.01f, 1.1f, 0}, Quat::identity(),
              Vec3::one(), 4);
    return batch.Build("Snowman");
  }();
  Piece(root, "Snowman", mesh,
        {Paint("SnowmanSnow", {0.96f, 0.97f, 1.0f, 1}, 0.3f),
         Paint("Coal", {0.08f, 0.08f, 0.1f, 1}), Paint("Carrot", {1.0f, 0.5f, 0.12f, 1}),
         Paint("Twig", {0.35f, 0.24f, 0.15f, 1}), Paint("Scarf", {0.9f, 0.2f, 0.25f, 1})},
        {});
}

// A log cabin where the ball camera looks past the thrower, its windows lit.
void Cabin(Transform& root) {
  const Vec3 at{-13.0f, 0, 6.5f};
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto log = backdrop::Cylinder(0.15f, 1, 8);
    for (int row = 0; row < 8; ++row) {
      const float y = 0.15f + 0.29f * static_cast<float>(row);
      batch.Add(*log, at + Vec3{1.6f, y, 0}, Quat::Euler(90, 0, 0), {1, 4.2f, 1}, row % 2);
      batch.Add(*log, at + Vec3{-1.6f, y, 0}, Quat::Euler(90, 0, 0), {1, 4.2f, 1}, row % 2);
      batch.Add(*log, at + Vec3{0, y + 0.14f, 1.9f}, Quat::Euler(0, 0, 90), {1, 3.6f, 1}, row % 2);
      batch.Add(*log, at + Vec3{0, y + 0.14f, -1.9f}, Quat::Euler(0, 0, 90), {1, 3.6f, 1}, row % 2);
    }
    batch.Add(*MeshBuilder::Box({3.1f, 2.4f, 3.7f}), at + Vec3{0, 1.2f, 0}, Quat::identity(),
              Vec3::one(), 1);
    // Roof slabs meeting at a ridge along z, snow lying on them.
    for (float side : {-1.f, 1.f}) {
      batch.Add(*MeshBuilder::Box({2.4f, 0.14f, 4.4f}), at + Vec3{side * 0.95f, 3.0f, 0},
                Quat::Euler(0, 0, -side * 35), Vec3::one(), 2);
      batch.Add(*MeshBuilder::Box({2.3f, 0.12f, 4.5f}), at + Vec3{side * 0.99f, 3.09f, 0},
                Quat::Euler(0, 0, -side * 35), Vec3::one(), 3);
    }
    // The gable ends: a turned square fills the triangle under the ridge.
    batch.Add(*MeshBuilder::Box({1.9f, 1.9f, 3.7f}), at + Vec3{0, 2.4f, 0}, Quat::Euler(0, 0, 45),
              Vec3::one(), 1);
    batch.Add(*MeshBuilder::Box({0.5f, 1.3f, 0.5f}), at + Vec3{0.9f, 3.6f, 1.2f}, Quat::identity(),
              Vec3::one(), 5);
    // Lit windows on the side facing the fight and the door.
    for (float z : {-1.0f, 1.0f})
      batch.Add(*MeshBuilder::Box({0.06f, 0.7f, 0.7f}), at + Vec3{1.78f, 1.4f, z}, Quat::identity(),
                Vec3::one(), 4);
    batch.Add(*MeshBuilder::Box({0.7f, 0.7f, 0.06f}), at + Vec3{0, 1.4f, -2.08f}, Quat::identity(),
              Vec3::one(), 4);
    batch.Add(*MeshBuilder::Box({0.7f, 0.7f, 0.06f}), at + Vec3{-0.9f, 1.4f, 2.08f},
              Quat::identity(), Vec3::one(), 4);
    batch.Add(*MeshBuilder::Box({0.7f, 1.5f, 0.06f}), at + Vec3{0.6f, 0.75f, 2.08f},
              Quat::identity(), Vec3::one(), 2);
    return batch.Build("Cabin");
  }();
  Piece(root, "Cabin", mesh,
        {Paint("Log", {0.50f, 0.33f, 0.20f, 1}), Paint("LogDark", {0.42f, 0.27f, 0.16f, 1}),
         Paint("Roof", {0.30f, 0.20f, 0.16f, 1}), Paint("RoofSnow", {0.95f, 0.97f, 1.0f, 1}, 0.4f),
         Paint("Window", kWarmGlow, 0), Paint("Chimney", {0.45f, 0.42f, 0.45f, 1})},
        {});
}

// Lamp posts with a glowing lantern each and a warm pool of light on the snow under it.
void Lamps(Transform& root) {
  static const std::array<std::shared_ptr<Mesh>, 3> meshes = [] {
    backdrop::MeshBatch posts, bulbs, pools;
    const Vec3 places[] = {{-3.6f, 0, 2.3f}, {-5.5f, 0, 7.6f}, {-3.0f, 0, 12.0f}};
    for (Vec3 at : places) {
      posts.Add(*backdrop::Cylinder(0.05f, 2.4f, 8, 0.035f), at + Vec3{0, 1.2f, 0});
      posts.Add(*backdrop::Cylinder(0.12f, 0.12f, 8), at + Vec3{0, 0.06f, 0});
      posts.Add(*backdrop::Cone(0.2f, 0.14f, 8), at + Vec3{0, 2.62f, 0});
      bulbs.Add(*MeshBuilder::Icosphere(0.13f, 2), at + Vec3{0, 2.52f, 0});
      pools.Add(*backdrop::Disc(1.6f, 24), at + Vec3{0, 0, 0});
    }
    return std::array{posts.Build("LampPosts"), bulbs.Build("Lanterns"), pools.Build("LampLight")};
  }();
  Piece(root, "LampPosts", meshes[0], {Paint("Iron", {0.12f, 0.13f, 0.16f, 1}, 0.6f)}, {});
  GameObject& bulb = Piece(root, "Lanterns", meshes[1], {Paint("Lantern", kWarmGlow, 0)}, {});
  bulb.GetComponent<MeshRenderer>()->castShadows = false;
  GameObject& pool = Piece(root, "LampLight", meshes[2],
                           {Paint("LampPool", {1.0f, 0.82f, 0.5f, 0.3f}, 0)}, {0, 0.01f, 0});
  pool.GetComponent<MeshRenderer>()->castShadows = false;
}

// The night sky: the moon and a field of stars on a far dome that both cameras see, and
// white mountains along the horizon.
void NightSky(Transform& root) {
  GameObject& moon =
      Piece(root, "Moon", backdrop::Kept("SnowMoon", [] { return backdrop::Disc(9, 40); }),
            {Paint("Moon", {2.0f, 2.0f, 1.8f, 1}, 0)}, {-190, 48, -22},
            Quat::Euler(0, 0, -90) * Quat::identity());
  moon.GetComponent<MeshRenderer>()->castShadows = false;
  GameObject& halo = Piece(
      root, "MoonHalo", backdrop::Kept("SnowMoonHalo", [] { return backdrop::Disc(16, 40); }),
      {Paint("MoonHalo", {0.6f, 0.7f, 1.2f, 0.18f}, 0)}, {-186, 48, -22}, Quat::Euler(0, 0, -90));
  halo.GetComponent<MeshRenderer>()->castShadows = false;

  static const std::shared_ptr<Mesh> starsMesh = [&] {
    backdrop::MeshBatch stars;
    auto star = MeshBuilder::Icosphere(1, 0);
    for (int i = 0; i < 220; ++i) {
      // Over the half of the sky behind the fight, where both cameras look.
      const float yaw = kPi * (0.55f + 0.85f * Scatter(i, 80));
      const float pitch = (kPi / 2) * (0.04f + 0.5f * Scatter(i, 81));
      const Vec3 dir{std::cos(pitch) * std::cos(yaw), std::sin(pitch),
                     std::cos(pitch) * std::sin(yaw)};
      const float size = 0.25f + 0.5f * Scatter(i, 82) * Scatter(i, 83);
      stars.Add(*star, dir * 200, Quat::identity(), Vec3::one() * size, i % 5 == 0 ? 1 : 0);
    }
    return stars.Build("Stars");
  }();
  GameObject& starField =
      Piece(root, "Stars", starsMesh,
            {Paint("Star", {3, 3, 3, 1}, 0), Paint("StarWarm", {3, 2.6f, 1.8f, 1}, 0)}, {});
  starField.GetComponent<MeshRenderer>()->castShadows = false;

  static const std::shared_ptr<Mesh> mountainsMesh = [&] {
    backdrop::MeshBatch mountains;
    const Vec3 peaks[] = {{-110, 0, -50}, {-130, 0, -10}, {-115, 0, 25},
                          {-125, 0, 60},  {-95, 0, 95},   {-140, 0, 120},
                          {-60, 0, 190},  {-20, 0, 200},  {-100, 0, 180}};
    int i = 0;
    for (Vec3 at : peaks) {
      const float size = 24 + 14 * Scatter(i, 84);
      mountains.Add(*backdrop::Lump({size, size * 0.75f, size * 0.9f}, 0.18f, 20 + i, 2), at,
                    Quat::identity(), Vec3::one(), i % 2);
      ++i;
    }
    return mountains.Build("Mountains");
  }();
  GameObject& range = Piece(root, "Mountains", mountainsMesh,
                            {Paint("MountainSnow", {0.62f, 0.68f, 0.88f, 1}, 0.1f),
                             Paint("MountainFar", {0.48f, 0.54f, 0.78f, 1}, 0.1f)},
                            {});
  range.GetComponent<MeshRenderer>()->castShadows = false;

  // Soft drifts and rises of snow between the fight and the trees.
  static const std::shared_ptr<Mesh> driftsMesh = [&] {
    backdrop::MeshBatch drifts;
    for (int d = 0; d < 14; ++d) {
      const Vec3 at{-6 - 18 * Scatter(d, 85), -0.3f, -8 + 26 * Scatter(d, 86)};
      const float size = 1.2f + 2.0f * Scatter(d, 87);
      drifts.Add(*backdrop::Lump({size * 1.4f, size * 0.35f, size}, 0.1f, 40 + d, 2), at);
    }
    return drifts.Build("Drifts");
  }();
  GameObject& drift =
      Piece(root, "Drifts", driftsMesh, {Paint("Drift", {0.90f, 0.93f, 1.0f, 1}, 0.2f)}, {});
  drift.GetComponent<MeshRenderer>()->castShadows = false;
}

void SoftProps(Transform& root) {
  // Each prop dents a copy of its own: the meshes they are made from are made once.
  // A snow drift heaped behind the cat: a beaten cat falls back into it.
  static const std::shared_ptr<Mesh> drift = backdrop::Lump({0.5f, 0.34f, 0.36f}, 0.06f, 3, 3);
  backdrop::SoftProp(root, "SnowDrift", drift, {0.95f, 0.97f, 1.0f, 1},
                     backdrop::kBehindCat + Vec3{0, 0.05f, -0.1f}, Quat::identity(), 0.3f);
  // A giant snowball beside the fighters, a little nearer than the other backgrounds' prop
  // there so that it never lines up under the snowman.
  static const std::shared_ptr<Mesh> snowball = MeshBuilder::Icosphere(0.3f, 3);
  backdrop::SoftProp(root, "GiantSnowball", snowball, {0.93f, 0.96f, 1.0f, 1},
                     backdrop::kBesideFight + Vec3{0, 0.28f, -0.6f}, Quat::identity(), 0.3f);
}

}  // namespace

GameObject& BuildSnowyNight(Transform* parent) {
  GameObject& root = backdrop::Root(BackgroundKind::SnowyNight, parent);
  Transform& t = root.transform();
  backdrop::Patches(t, "SnowShade", {0.84f, 0.88f, 1.0f, 1}, 70, 90, {-12, 0, -10}, {4, 0, 20},
                    0.5f, 1.8f);
  Pines(t);
  ChristmasTree(t);
  Snowman(t);
  Cabin(t);
  Lamps(t);
  NightSky(t);
  SoftProps(t);
  return root;
}

}  // namespace paw
