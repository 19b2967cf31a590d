// The beach at sunset: warm sand under a coral sky, the sea beyond the fight with the sun
// sinking into it and its glitter on the water, palms leaning over the sand, a striped beach
// umbrella over a towel, rocks at the water's edge, a sailboat and an island far out. Near
// the fight: a swim ring behind the player's cat and an air mattress beside the fighters,
// both soft.
// Each merged piece is built once for the process (a function's static) and drawn by every
// later load: none of them ever changes. The soft props are built anew, as they dent.
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "effects/b_soft_body.h"
#include "scenes/background_prefabs.h"
#include "scenes/background_prefabs_kit.h"

namespace paw {

namespace {

using backdrop::Paint;
using backdrop::Piece;
using backdrop::Scatter;

constexpr float kPi = std::numbers::pi_v<float>;
// The sea's edge runs along z behind the fight, as the main camera sees it.
constexpr float kShoreX = -8.5f;

void Sea(Transform& root) {
  constexpr float kDepth = 230;
  GameObject& sea =
      Piece(root, "Sea", backdrop::Kept("BeachPlane", [] { return MeshBuilder::Plane(1, 1); }),
            {Paint("Sea", {0.16f, 0.44f, 0.70f, 1}, 0.85f)}, {kShoreX - kDepth * 0.5f, 0.02f, 0},
            Quat::identity(), {kDepth, 1, backdrop::kGroundSize});
  sea.GetComponent<MeshRenderer>()->castShadows = false;
  // Wet sand along the water, and the foam of the waves breaking on it.
  GameObject& wet =
      Piece(root, "WetSand", backdrop::Kept("BeachPlane", [] { return MeshBuilder::Plane(1, 1); }),
            {Paint("WetSand", {0.80f, 0.64f, 0.46f, 1}, 0.5f)}, {kShoreX + 0.9f, 0.008f, 0},
            Quat::identity(), {2.0f, 1, backdrop::kGroundSize});
  wet.GetComponent<MeshRenderer>()->castShadows = false;
  static const std::shared_ptr<Mesh> foamMesh = [&] {
    backdrop::MeshBatch foam;
    auto blob = backdrop::Disc(1, 12);
    for (int i = 0; i < 120; ++i) {
      const float z = -40 + 0.7f * static_cast<float>(i);
      foam.Add(*blob, {kShoreX + 0.15f * std::sin(z * 0.9f), 0, z}, Quat::identity(),
               {0.35f + 0.2f * Scatter(i, 1), 1, 0.5f + 0.3f * Scatter(i, 2)});
    }
    for (int i = 0; i < 40; ++i) {
      const float z = -30 + 1.6f * static_cast<float>(i);
      foam.Add(*blob, {kShoreX - 3.5f - 4 * Scatter(i, 3), 0, z}, Quat::identity(),
               {0.08f, 1, 0.8f + 0.8f * Scatter(i, 4)});
    }
    return foam.Build("Foam");
  }();
  GameObject& foamLine =
      Piece(root, "Foam", foamMesh, {Paint("Foam", {1.1f, 1.05f, 1.0f, 1}, 0.2f)}, {0, 0.03f, 0});
  foamLine.GetComponent<MeshRenderer>()->castShadows = false;
}

// The sun half sunk in the sea straight ahead of the main camera, and its glitter on the
// water. A disc facing the camera is shaded evenly; its colour is brighter than white, so it
// glows whatever the light.
void Sunset(Transform& root) {
  const Quat facingCamera = Quat::Euler(0, 0, -90);
  GameObject& sun =
      Piece(root, "Sun", backdrop::Kept("BeachSun", [] { return backdrop::Disc(16, 40); }),
            {Paint("SunDisc", {2.4f, 1.7f, 0.75f, 1}, 0)}, {-210, 3, 4}, facingCamera);
  sun.GetComponent<MeshRenderer>()->castShadows = false;
  GameObject& halo =
      Piece(root, "SunHalo", backdrop::Kept("BeachSunHalo", [] { return backdrop::Disc(26, 40); }),
            {Paint("SunHalo", {1.5f, 0.85f, 0.55f, 0.35f}, 0)}, {-205, 3, 4}, facingCamera);
  halo.GetComponent<MeshRenderer>()->castShadows = false;
  static const std::shared_ptr<Mesh> glitterMesh = [&] {
    backdrop::MeshBatch glitter;
    auto streak = backdrop::Disc(1, 10);
    for (int i = 0; i < 60; ++i) {
      const float x =
          kShoreX - 6 - 2.6f * static_cast<float>(i) * (1 + 0.02f * static_cast<float>(i));
      const float width = 0.6f + 0.08f * static_cast<float>(i) * Scatter(i, 5);
      glitter.Add(*streak, {x, 0, 4 + (Scatter(i, 6) - 0.5f) * 0.4f * static_cast<float>(i) * 0.3f},
                  Quat::identity(), {0.25f + 0.03f * static_cast<float>(i), 1, width});
    }
    return glitter.Build("SunGlitter");
  }();
  GameObject& shine = Piece(root, "SunGlitter", glitterMesh,
                            {Paint("Glitter", {1.8f, 1.2f, 0.6f, 0.8f}, 0)}, {0, 0.04f, 0});
  shine.GetComponent<MeshRenderer>()->castShadows = false;

  // Long thin clouds lit pink from below.
  static const std::shared_ptr<Mesh> cloudsMesh = [&] {
    backdrop::MeshBatch clouds;
    auto puff = MeshBuilder::Icosphere(1, 2);
    const Vec3 places[] = {
        {-150, 22, -40}, {-170, 34, 20}, {-140, 14, 55}, {-160, 44, -10}, {-120, 26, 90}};
    int i = 0;
    for (Vec3 at : places) {
      for (int k = 0; k < 4; ++k)
        clouds.Add(*puff,
                   at + Vec3{0, 1.2f * Scatter(i, 10 + k), (static_cast<float>(k) - 1.5f) * 9},
                   Quat::identity(),
                   {3, 1.6f + 1.2f * Scatter(i, 20 + k), 9 + 4 * Scatter(i, 30 + k)}, i % 2);
      ++i;
    }
    return clouds.Build("Clouds");
  }();
  GameObject& cloud = Piece(root, "Clouds", cloudsMesh,
                            {Paint("CloudPink", {1.6f, 0.95f, 1.0f, 1}, 0),
                             Paint("CloudViolet", {1.15f, 0.8f, 1.05f, 1}, 0)},
                            {});
  cloud.GetComponent<MeshRenderer>()->castShadows = false;
}

// A palm: a trunk of tapered rings bending the way it leans, and a crown of drooping fronds
// with coconuts under them.
void Palm(backdrop::MeshBatch& batch, Vec3 at, float height, float leanYaw, float lean, int i) {
  static constexpr int kRings = 9;
  auto ring = backdrop::Cylinder(1, 1, 10, 0.85f);
  auto frond = MeshBuilder::Icosphere(1, 1);
  auto nut = MeshBuilder::Icosphere(1, 1);
  const Vec3 leanDir{std::cos(leanYaw), 0, std::sin(leanYaw)};
  Vec3 p = at;
  const float step = height / kRings;
  Vec3 dir = Vec3::up();
  for (int r = 0; r < kRings; ++r) {
    const float t = static_cast<float>(r) / kRings;
    // The lean grows toward the top.
    dir = (Vec3::up() + leanDir * lean * (0.3f + 1.2f * t)).normalized();
    const Vec3 axis = Cross(Vec3::up(), dir);
    const float angle = std::acos(std::clamp(Dot(Vec3::up(), dir), -1.0f, 1.0f)) * 180 / kPi;
    const Quat tilt = axis.magnitude() > 1e-5f ? Quat::AngleAxis(angle, axis) : Quat::identity();
    const float radius = 0.17f - 0.06f * t;
    batch.Add(*ring, p + dir * (step * 0.5f), tilt, {radius, step * 1.05f, radius}, r % 2);
    p += dir * step;
  }
  for (int f = 0; f < 8; ++f) {
    const float yaw = 2 * kPi * (static_cast<float>(f) + Scatter(i, f)) / 8;
    const Vec3 out{std::cos(yaw), 0, std::sin(yaw)};
    const float droop = 0.35f + 0.3f * Scatter(i, 10 + f);
    const Vec3 mid = p + out * 0.75f + Vec3{0, 0.15f - droop * 0.5f, 0};
    const Quat turn = Quat::AngleAxis(-yaw * 180 / kPi + 90, Vec3::up()) *
                      Quat::AngleAxis(droop * 45, Vec3::right());
    batch.Add(*frond, mid, turn, {0.22f, 0.035f, 0.85f}, 2 + f % 2);
  }
  for (int c = 0; c < 3; ++c) {
    const float yaw = 2 * kPi * static_cast<float>(c) / 3 + 0.5f;
    batch.Add(*nut, p + Vec3{std::cos(yaw) * 0.13f, -0.12f, std::sin(yaw) * 0.13f},
              Quat::identity(), Vec3::one() * 0.09f, 4);
  }
}

void Palms(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    struct Place {
      Vec3 at;
      float height, yaw, lean;
    };
    // Leaning toward the sea, away from the fight.
    const Place places[] = {
        {{-5.2f, 0, -1.9f}, 4.6f, 3.9f, 0.4f}, {{-5.6f, 0, 2.7f}, 5.0f, 2.4f, 0.4f},
        {{-6.0f, 0, 6.2f}, 5.4f, 2.7f, 0.45f}, {{-5.2f, 0, 9.5f}, 4.2f, 3.6f, 0.3f},
        {{-6.5f, 0, -6.5f}, 5.0f, 3.0f, 0.4f}, {{-3.8f, 0, 15.0f}, 4.8f, 2.5f, 0.35f}};
    int i = 0;
    for (const Place& p : places)
      Palm(batch, p.at, p.height, p.yaw, p.lean, i++);
    return batch.Build("Palms");
  }();
  Piece(root, "Palms", mesh,
        {Paint("PalmBark", {0.62f, 0.45f, 0.30f, 1}),
         Paint("PalmBarkDark", {0.52f, 0.37f, 0.24f, 1}), Paint("Frond", {0.22f, 0.55f, 0.25f, 1}),
         Paint("FrondLight", {0.32f, 0.64f, 0.28f, 1}), Paint("Coconut", {0.40f, 0.26f, 0.14f, 1})},
        {});
}

// A cone of alternating coloured panels: the beach umbrella's canopy.
std::shared_ptr<Mesh> StripedCanopy(float radius, float height, int panels) {
  auto whole = backdrop::Cone(radius, height, panels * 2);
  // The cone keeps its side triangles first, one per segment: odd segments go to slot 1.
  std::vector<int> all = whole->GetTriangles(0);
  std::vector<int> even, odd;
  const int side = panels * 2;
  for (int t = 0; t < static_cast<int>(all.size()) / 3; ++t) {
    std::vector<int>& into = t < side && t % 2 == 1 ? odd : even;
    into.insert(into.end(), all.begin() + 3 * t, all.begin() + 3 * t + 3);
  }
  whole->SetTriangles(std::move(even), 0);
  whole->SetTriangles(std::move(odd), 1);
  whole->name = "Canopy";
  return whole;
}

void Umbrella(Transform& root) {
  const Vec3 at{-3.4f, 0, 4.4f};
  // Tipped toward the camera a little, so the top of the canopy shows.
  const Quat tilt = Quat::Euler(8, 0, -18);
  GameObject& umbrella = GameObject::Create("BeachUmbrella", &root);
  umbrella.transform().localPosition = at;
  umbrella.transform().localRotation = tilt;
  Transform& u = umbrella.transform();
  Piece(u, "Pole", backdrop::Kept("BeachPole", [] { return backdrop::Cylinder(0.03f, 2.3f, 8); }),
        {Paint("Pole", {0.95f, 0.95f, 0.92f, 1}, 0.5f)}, {0, 1.15f, 0});
  Piece(
      u, "Canopy", backdrop::Kept("BeachCanopy", [] { return StripedCanopy(1.25f, 0.45f, 8); }),
      {Paint("CanopyRed", {0.92f, 0.22f, 0.25f, 1}), Paint("CanopyWhite", {0.98f, 0.96f, 0.9f, 1})},
      {0, 2.0f, 0});
  // The towel under it, striped blue and white.
  static const std::shared_ptr<Mesh> stripesMesh = [&] {
    backdrop::MeshBatch stripes;
    auto band = MeshBuilder::Box({0.2f, 0.01f, 1.7f});
    for (int s = 0; s < 5; ++s)
      stripes.Add(*band, {(static_cast<float>(s) - 2) * 0.2f, 0, 0}, Quat::identity(), Vec3::one(),
                  s % 2);
    return stripes.Build("Towel");
  }();
  GameObject& towel = Piece(
      root, "Towel", stripesMesh,
      {Paint("TowelBlue", {0.20f, 0.50f, 0.85f, 1}), Paint("TowelWhite", {0.98f, 0.97f, 0.94f, 1})},
      at + Vec3{0.3f, 0.006f, -0.3f}, Quat::Euler(0, 20, 0));
  towel.GetComponent<MeshRenderer>()->castShadows = false;
}

// A sandcastle behind the cat's side of the fight: a keep, four towers with battlements and
// a flag.
void Sandcastle(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    const Vec3 at{-2.7f, 0, -1.1f};
    batch.Add(*MeshBuilder::Box({0.5f, 0.22f, 0.5f}), at + Vec3{0, 0.11f, 0}, Quat::identity(),
              Vec3::one(), 0);
    batch.Add(*backdrop::Cylinder(0.12f, 0.42f, 12), at + Vec3{0, 0.21f, 0}, Quat::identity(),
              Vec3::one(), 0);
    auto tower = backdrop::Cylinder(0.08f, 0.32f, 10, 0.07f);
    auto merlon = MeshBuilder::Box({0.04f, 0.05f, 0.04f});
    for (float x : {-0.25f, 0.25f})
      for (float z : {-0.25f, 0.25f}) {
        const Vec3 top = at + Vec3{x, 0.32f, z};
        batch.Add(*tower, at + Vec3{x, 0.16f, z}, Quat::identity(), Vec3::one(), 0);
        for (int k = 0; k < 4; ++k) {
          const Quat q = Quat::Euler(0, 90 * static_cast<float>(k) + 45, 0);
          batch.Add(*merlon, top + q * Vec3{0, 0.02f, 0.055f}, q, Vec3::one(), 0);
        }
      }
    batch.Add(*backdrop::Cylinder(0.006f, 0.25f, 5), at + Vec3{0, 0.54f, 0}, Quat::identity(),
              Vec3::one(), 1);
    batch.Add(*MeshBuilder::Box({0.005f, 0.07f, 0.11f}), at + Vec3{0, 0.62f, 0.055f},
              Quat::identity(), Vec3::one(), 2);
    return batch.Build("Sandcastle");
  }();
  Piece(root, "Sandcastle", mesh,
        {Paint("CastleSand", {0.90f, 0.74f, 0.50f, 1}, 0.05f),
         Paint("FlagPole", {0.95f, 0.95f, 0.92f, 1}), Paint("Flag", {0.95f, 0.25f, 0.3f, 1})},
        {});
}

void Rocks(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    const Vec3 places[] = {{kShoreX + 0.6f, 0, -1.4f}, {kShoreX + 0.2f, 0, -0.4f},
                           {kShoreX - 0.4f, 0, 1.5f},  {kShoreX + 0.8f, 0, 11.0f},
                           {kShoreX - 0.2f, 0, 12.2f}, {-4.0f, 0, -5.2f},
                           {kShoreX + 1.0f, 0, 7.0f}};
    int i = 0;
    for (Vec3 at : places) {
      const float size = 0.35f + 0.6f * Scatter(i, 60);
      auto rock = backdrop::Lump({size * 1.3f, size * 0.8f, size}, 0.22f, i, 1);
      batch.Add(*rock, at + Vec3{0, size * 0.3f, 0}, Quat::Euler(0, 70 * Scatter(i, 61), 0),
                Vec3::one(), i % 2);
      ++i;
    }
    return batch.Build("Rocks");
  }();
  Piece(root, "Rocks", mesh,
        {Paint("Rock", {0.55f, 0.48f, 0.46f, 1}, 0.3f),
         Paint("RockDark", {0.44f, 0.38f, 0.38f, 1}, 0.3f)},
        {});
}

// Starfish and shells strewn on the sand in front of the fight and along the water.
void Shells(Transform& root) {
  static const std::shared_ptr<Mesh> mesh = [&] {
    backdrop::MeshBatch batch;
    auto arm = MeshBuilder::Icosphere(1, 1);
    auto shell = MeshBuilder::Icosphere(1, 1);
    for (int i = 0; i < 28; ++i) {
      const bool front = i % 2 == 0;
      const Vec3 at = front ? Vec3{1.4f + 1.6f * Scatter(i, 70), 0, -2.2f + 5.4f * Scatter(i, 71)}
                            : Vec3{-2.5f - 4.5f * Scatter(i, 70), 0, -6 + 18 * Scatter(i, 71)};
      const float turn = 72 * Scatter(i, 72);
      if (i % 3 == 0) {
        for (int a = 0; a < 5; ++a) {
          const Quat q = Quat::Euler(0, turn + 72 * static_cast<float>(a), 0);
          batch.Add(*arm, at + q * Vec3{0, 0.01f, 0.045f}, q, {0.022f, 0.012f, 0.05f}, 0);
        }
      } else {
        batch.Add(*shell, at + Vec3{0, 0.01f, 0}, Quat::Euler(0, turn, 0), {0.035f, 0.02f, 0.045f},
                  1 + i % 2);
      }
    }
    return batch.Build("Shells");
  }();
  GameObject& shells = Piece(
      root, "Shells", mesh,
      {Paint("Starfish", {0.98f, 0.45f, 0.30f, 1}), Paint("Shell", {1.0f, 0.92f, 0.86f, 1}, 0.5f),
       Paint("ShellPink", {1.0f, 0.72f, 0.75f, 1}, 0.5f)},
      {});
  shells.GetComponent<MeshRenderer>()->castShadows = false;
}

// Far out: an island of two peaks with a palm, and a sailboat, their colours going violet
// in the haze.
void FarOut(Transform& root) {
  static const std::shared_ptr<Mesh> islandMesh = [&] {
    backdrop::MeshBatch island;
    island.Add(*backdrop::Lump({30, 12, 18}, 0.15f, 7, 2), {-150, -2, 60}, Quat::identity(),
               Vec3::one(), 0);
    island.Add(*backdrop::Lump({18, 7, 14}, 0.15f, 8, 2), {-140, -2, 80}, Quat::identity(),
               Vec3::one(), 1);
    island.Add(*backdrop::Lump({22, 6, 14}, 0.12f, 9, 2), {-170, -2, -60}, Quat::identity(),
               Vec3::one(), 1);
    return island.Build("Islands");
  }();
  GameObject& far = Piece(root, "Islands", islandMesh,
                          {Paint("Island", {0.55f, 0.38f, 0.52f, 1}, 0),
                           Paint("IslandFar", {0.70f, 0.48f, 0.58f, 1}, 0)},
                          {});
  far.GetComponent<MeshRenderer>()->castShadows = false;

  static const std::shared_ptr<Mesh> boatMesh = [&] {
    backdrop::MeshBatch boat;
    const Vec3 at{-32, 0, 20};
    boat.Add(*backdrop::Drum(0.35f, 2.2f, 0.3f, 12), at + Vec3{0, 0.15f, 0}, Quat::Euler(0, 60, 0),
             {1, 0.6f, 1}, 0);
    boat.Add(*backdrop::Cylinder(0.04f, 3.2f, 6), at + Vec3{0, 1.8f, 0}, Quat::identity(),
             Vec3::one(), 1);
    boat.Add(*backdrop::Cone(1.1f, 2.8f, 3), at + Vec3{0.1f, 0.45f, 0.5f}, Quat::Euler(0, 60, 0),
             {1, 1, 0.05f}, 2);
    return boat.Build("Sailboat");
  }();
  GameObject& sail =
      Piece(root, "Sailboat", boatMesh,
            {Paint("Hull", {0.95f, 0.95f, 0.98f, 1}), Paint("Mast", {0.45f, 0.32f, 0.22f, 1}),
             Paint("Sail", {1.0f, 0.96f, 0.9f, 1})},
            {});
  sail.GetComponent<MeshRenderer>()->castShadows = false;
}

void SoftProps(Transform& root) {
  // Each prop dents a copy of its own: the meshes they are made from are made once.
  // A swim ring lying on the sand behind the cat: a beaten cat falls back into it.
  static const std::shared_ptr<Mesh> ring = backdrop::Torus(0.3f, 0.13f, 32, 14);
  backdrop::SoftProp(root, "SwimRing", ring, {1.0f, 0.42f, 0.45f, 1},
                     backdrop::kBehindCat + Vec3{0, 0.13f, -0.1f}, Quat::identity(), 0.6f);
  // An air mattress beside the fighters.
  static const std::shared_ptr<Mesh> mattress = backdrop::RoundedBox({0.34f, 0.09f, 0.62f}, 4);
  backdrop::SoftProp(root, "AirMattress", mattress, {0.18f, 0.72f, 0.78f, 1},
                     backdrop::kBesideFight + Vec3{0, 0.09f, 0}, Quat::Euler(0, -15, 0), 0.6f);
}

}  // namespace

GameObject& BuildBeach(Transform* parent) {
  GameObject& root = backdrop::Root(BackgroundKind::Beach, parent);
  Transform& t = root.transform();
  backdrop::Patches(t, "SandRipples", {0.90f, 0.74f, 0.52f, 1}, 70, 90, {-7, 0, -10}, {4, 0, 20},
                    0.5f, 1.6f);
  Sea(t);
  Sunset(t);
  Palms(t);
  Umbrella(t);
  Sandcastle(t);
  Rocks(t);
  Shells(t);
  FarOut(t);
  SoftProps(t);
  return root;
}

}  // namespace paw
