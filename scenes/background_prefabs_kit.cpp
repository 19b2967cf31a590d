// The background kit: meshes are wound so that Cross(b - a, c - a) points out of the solid,
// as the engine's own builders are, and carry their normals and bounds.
#include "scenes/background_prefabs_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "effects/b_soft_body.h"
#include "platform/physics.h"

namespace paw::backdrop {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::shared_ptr<Mesh> Finish(std::string name, std::vector<Vec3> vertices,
                             std::vector<Vec3> normals, std::vector<int> triangles) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::move(name);
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  if (normals.empty())
    mesh->RecalculateNormals();
  else
    mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  return mesh;
}

float SignedPow(float v, float p) {
  return std::copysign(std::pow(std::fabs(v), p), v);
}

// Seen from outside, a ring of `segments + 1` vertices at `lower` and one at `upper`: the
// quads between them, azimuth running from +x toward +z.
void Band(std::vector<int>& triangles, int lower, int upper, int segments) {
  for (int s = 0; s < segments; ++s) {
    const int a = upper + s, b = a + 1, c = lower + s, d = c + 1;
    triangles.insert(triangles.end(), {a, b, c, b, d, c});
  }
}

Vec3 Around(float azimuth) {
  return {std::cos(azimuth), 0, std::sin(azimuth)};
}

// A flat cap at height y facing up (or down) from a centre vertex to a ring.
void Cap(std::vector<Vec3>& vertices, std::vector<Vec3>& normals, std::vector<int>& triangles,
         float radius, float y, int segments, bool up) {
  const int centre = static_cast<int>(vertices.size());
  const Vec3 n = up ? Vec3::up() : -Vec3::up();
  vertices.push_back({0, y, 0});
  normals.push_back(n);
  for (int s = 0; s <= segments; ++s) {
    vertices.push_back(Around(2 * kPi * static_cast<float>(s) / static_cast<float>(segments)) *
                           radius +
                       Vec3{0, y, 0});
    normals.push_back(n);
  }
  for (int s = 0; s < segments; ++s) {
    const int a = centre + 1 + s, b = a + 1;
    if (up)
      triangles.insert(triangles.end(), {centre, b, a});
    else
      triangles.insert(triangles.end(), {centre, a, b});
  }
}

// A fixed pseudo-random bump in [-1, 1] over the unit sphere: a sum of a few waves.
float Bumps(Vec3 d, int seed) {
  const float s = static_cast<float>(seed) * 1.7f;
  return 0.5f * std::sin(3.1f * d.x + 1.3f * d.z + s) * std::cos(2.3f * d.y - 0.7f * d.x + s) +
         0.3f * std::sin(5.3f * d.z - 4.1f * d.y + 2 * s) +
         0.2f * std::sin(7.7f * d.x + 6.1f * d.y + 3.3f * d.z - s);
}

}  // namespace

std::shared_ptr<Material> Paint(std::string name, Color color, float smoothness) {
  return KeptMaterial(name, color, smoothness);
}

GameObject& Piece(Transform& parent, std::string name, std::shared_ptr<Mesh> mesh,
                  std::initializer_list<std::shared_ptr<Material>> materials, Vec3 position,
                  Quat rotation, Vec3 scale) {
  GameObject& go = GameObject::Create(std::move(name), &parent);
  go.layer = parent.gameObject().layer;
  go.transform().localPosition = position;
  go.transform().localRotation = rotation;
  go.transform().localScale = scale;
  go.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
  go.AddComponent<MeshRenderer>().sharedMaterials.assign(materials.begin(), materials.end());
  return go;
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  std::vector<Vec3> vertices, normals;
  std::vector<int> triangles;
  // The side: one tip vertex per segment, so each face keeps the slope's normal.
  const float slope = radius / height;
  for (int s = 0; s <= segments; ++s) {
    const float az = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const Vec3 out = Around(az);
    vertices.push_back(out * radius);
    normals.push_back((out + Vec3{0, slope, 0}).normalized());
  }
  for (int s = 0; s < segments; ++s) {
    const float az = 2 * kPi * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
    vertices.push_back({0, height, 0});
    normals.push_back((Around(az) + Vec3{0, slope, 0}).normalized());
  }
  const int tips = segments + 1;
  for (int s = 0; s < segments; ++s)
    triangles.insert(triangles.end(), {tips + s, s + 1, s});
  Cap(vertices, normals, triangles, radius, 0, segments, false);
  return Finish("Cone", std::move(vertices), std::move(normals), std::move(triangles));
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, float tipRadius) {
  segments = std::max(segments, 3);
  if (tipRadius < 0) tipRadius = radius;
  std::vector<Vec3> vertices, normals;
  std::vector<int> triangles;
  const float half = height * 0.5f;
  const float lean = (radius - tipRadius) / height;
  for (int row = 0; row < 2; ++row) {
    const float y = row == 0 ? -half : half;
    const float r = row == 0 ? radius : tipRadius;
    for (int s = 0; s <= segments; ++s) {
      const Vec3 out = Around(2 * kPi * static_cast<float>(s) / static_cast<float>(segments));
      vertices.push_back(out * r + Vec3{0, y, 0});
      normals.push_back((out + Vec3{0, lean, 0}).normalized());
    }
  }
  Band(triangles, 0, segments + 1, segments);
  Cap(vertices, normals, triangles, tipRadius, half, segments, true);
  Cap(vertices, normals, triangles, radius, -half, segments, false);
  return Finish("Cylinder", std::move(vertices), std::move(normals), std::move(triangles));
}

std::shared_ptr<Mesh> Disc(float radius, int segments) {
  std::vector<Vec3> vertices, normals;
  std::vector<int> triangles;
  Cap(vertices, normals, triangles, radius, 0, std::max(segments, 3), true);
  return Finish("Disc", std::move(vertices), std::move(normals), std::move(triangles));
}

std::shared_ptr<Mesh> Torus(float ring, float tube, int ringSegments, int tubeSegments) {
  ringSegments = std::max(ringSegments, 3);
  tubeSegments = std::max(tubeSegments, 3);
  std::vector<Vec3> vertices, normals;
  std::vector<int> triangles;
  // Rows around the tube, from its outer equator over the top; each row runs around the ring.
  for (int t = 0; t <= tubeSegments; ++t) {
    const float phi = 2 * kPi * static_cast<float>(t) / static_cast<float>(tubeSegments);
    for (int s = 0; s <= ringSegments; ++s) {
      const Vec3 out = Around(2 * kPi * static_cast<float>(s) / static_cast<float>(ringSegments));
      const Vec3 n = out * std::cos(phi) + Vec3{0, std::sin(phi), 0};
      vertices.push_back(out * ring + n * tube);
      normals.push_back(n);
    }
  }
  const int stride = ringSegments + 1;
  // Row t + 1 lies above row t on the outside, so it is the upper ring of each band.
  for (int t = 0; t < tubeSegments; ++t)
    Band(triangles, t * stride, (t + 1) * stride, ringSegments);
  return Finish("Torus", std::move(vertices), std::move(normals), std::move(triangles));
}

std::shared_ptr<Mesh> RoundedBox(Vec3 half, float squareness, int subdivisions) {
  auto mesh = MeshBuilder::Icosphere(1, subdivisions);
  std::vector<Vec3> vertices = mesh->vertices();
  std::vector<Vec3> normals(vertices.size());
  const float n = squareness;
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3 d = vertices[i];
    const float r = std::pow(
        std::pow(std::fabs(d.x), n) + std::pow(std::fabs(d.y), n) + std::pow(std::fabs(d.z), n),
        1 / n);
    const Vec3 u = d / r;  // on the unit superellipsoid
    vertices[i] = Scale(u, half);
    // The gradient of the implicit surface, undone by the stretch.
    normals[i] = Vec3{SignedPow(u.x, n - 1) / half.x, SignedPow(u.y, n - 1) / half.y,
                      SignedPow(u.z, n - 1) / half.z}
                     .normalized();
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  mesh->name = "RoundedBox";
  return mesh;
}

std::shared_ptr<Mesh> Drum(float radius, float length, float dome, int segments) {
  // The engine's capsule stands along y: its caps are squashed to domes, then it is laid
  // along x.
  auto mesh = MeshBuilder::Capsule(radius, length + 2 * radius, segments);
  const float half = length * 0.5f;
  const float squash = dome / radius;
  const Quat lay = Quat::AngleAxis(-90, Vec3::forward());
  std::vector<Vec3> vertices = mesh->vertices();
  std::vector<Vec3> normals = mesh->normals();
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vec3 v = vertices[i], n = normals[i];
    const float beyond = std::fabs(v.y) - half;
    if (beyond > 1e-6f) {
      v.y = std::copysign(half + beyond * squash, v.y);
      n = Vec3{n.x * squash, n.y, n.z * squash}.normalized();
    }
    vertices[i] = lay * v;
    normals[i] = lay * n;
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  mesh->name = "Drum";
  return mesh;
}

std::shared_ptr<Mesh> Lump(Vec3 half, float roughness, int seed, int subdivisions) {
  auto mesh = MeshBuilder::Icosphere(1, subdivisions);
  std::vector<Vec3> vertices = mesh->vertices();
  for (Vec3& v : vertices)
    v = Scale(v * (1 + roughness * Bumps(v, seed)), half);
  mesh->SetVertices(std::move(vertices));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  mesh->name = "Lump";
  return mesh;
}

float Scatter(int i, int salt) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9E3779B1u ^
                    (static_cast<std::uint32_t>(salt) + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

void MeshBatch::Add(const Mesh& piece, Vec3 position, Quat rotation, Vec3 scale, int slot) {
  const int base = static_cast<int>(vertices_.size());
  MeshBuilder::AppendPlaced(piece, position, rotation, scale, vertices_, normals_);
  if (static_cast<int>(slots_.size()) <= slot) slots_.resize(static_cast<size_t>(slot) + 1);
  std::vector<int>& triangles = slots_[static_cast<size_t>(slot)];
  // Every sub-mesh's triangles in turn, read where they lie.
  for (int m = 0; m < piece.subMeshCount(); ++m) {
    const std::vector<int>& from = piece.GetTriangles(m);
    const size_t at = triangles.size();
    triangles.resize(at + from.size());
    for (size_t i = 0; i < from.size(); ++i)
      triangles[at + i] = base + from[i];
  }
}

std::shared_ptr<Mesh> MeshBatch::Build(std::string name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = std::move(name);
  mesh->SetVertices(std::exchange(vertices_, {}));
  for (size_t s = 0; s < slots_.size(); ++s)
    mesh->SetTriangles(std::move(slots_[s]), static_cast<int>(s));
  slots_.clear();
  mesh->SetNormals(std::exchange(normals_, {}));
  mesh->RecalculateBounds();
  return mesh;
}

GameObject& Ground(Transform& root, Color color) {
  GameObject& ground = Piece(
      root, "Ground",
      KeptMesh("BackdropGround", {kGroundSize}, [] { return MeshBuilder::Plane(kGroundSize, 1); }),
      {Paint("Ground", color, 0.05f)}, {});
  ground.layer = LayerMask::NameToLayer("Ground");
  ground.GetComponent<MeshRenderer>()->castShadows = false;
  auto& box = ground.AddComponent<BoxCollider>();
  box.size = {kGroundSize, kGroundThickness, kGroundSize};
  box.center = {0, -kGroundThickness * 0.5f, 0};
  return ground;
}

GameObject& Patches(Transform& root, std::string name, Color color, int count, int salt, Vec3 lo,
                    Vec3 hi, float minRadius, float maxRadius, float lift) {
  const MeshSizes sizes{static_cast<float>(count),
                        static_cast<float>(salt),
                        lo.x,
                        lo.z,
                        hi.x,
                        hi.z,
                        minRadius,
                        maxRadius};
  const auto build = [&] {
    MeshBatch batch;
    auto disc = Disc(1, 28);
    for (int i = 0; i < count; ++i) {
      const Vec3 at{lo.x + (hi.x - lo.x) * Scatter(i, salt), 0,
                    lo.z + (hi.z - lo.z) * Scatter(i, salt + 1)};
      const float r = minRadius + (maxRadius - minRadius) * Scatter(i, salt + 2);
      const Vec3 size{r, 1, r * (0.5f + 0.5f * Scatter(i, salt + 3))};
      // The fighters' ground stays clear, with room for the patch's own size.
      if (std::fabs(at.x) < 0.9f + r && at.z > -0.55f - r && at.z < 2.6f + r) continue;
      batch.Add(*disc, at, Quat::Euler(0, 180 * Scatter(i, salt + 4), 0), size);
    }
    return batch.Build(name);
  };
  GameObject& patches = Piece(root, name, KeptMesh("BackdropPatches" + name, sizes, build),
                              {Paint(name, color, 0.05f)}, {0, lift, 0});
  patches.GetComponent<MeshRenderer>()->castShadows = false;
  return patches;
}

BSoftBody& SoftProp(Transform& root, std::string name, std::shared_ptr<Mesh> mesh, Color color,
                    Vec3 position, Quat rotation, float smoothness) {
  GameObject& prop =
      Piece(root, std::move(name), mesh, {Paint("Soft", color, smoothness)}, position, rotation);
  prop.AddComponent<MeshCollider>().SetSharedMesh(std::move(mesh));
  auto& soft = prop.AddComponent<BSoftBody>();
  // Tuned for what strikes in a fight: balls of 60 to 500 g and cat parts of 100 g to 3 kg
  // at 2 to 8 m/s. By mass and size alone a tennis ball would leave no mark and a torso a
  // crater, so every strike dents alike by its speed: a dent about 12 cm wide and 1 cm deep
  // at 4 m/s, 2 cm at 5 m/s, 10 cm deep across 45 cm at 8 m/s. A part that falls off a
  // standing cat (2 to 3 m/s) just marks it; one that merely rests on it leaves nothing.
  soft.useColliderMass = false;
  soft.useColliderScale = false;
  soft.minSoftVelocity = kSoftDentingSpeed;
  soft.collisionImpactScale = 2.1f;
  soft.forceMultiplier = 24;
  return soft;
}

}  // namespace paw::backdrop
