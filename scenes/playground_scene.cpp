// "Playground": every object built in code. The props' meshes start from the engine's mesh
// builders and are reshaped here (a sphere pulled out to a rounded cube or a cushion, a
// capsule squashed to a drum); each prop is static, so a ball that strikes it bounces off
// and dents it.
#include "scenes/playground_scene.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "effects/add_force_when_collide.h"
#include "effects/auto_destroy.h"
#include "effects/b_soft_body.h"
#include "effects/object_thrower.h"
#include "effects/polygon_generator.h"
#include "effects/psoft_example_script.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/ui_builder.h"

namespace paw {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The throw: a ball of mass 1 leaves at about 25 m/s (force x 0.01 s step / mass), fast
// enough to reach the far prop before it drops much and far above the soft bodies' slowest
// denting speed. A throw every 11 frames while the pointer is held.
constexpr float kThrowForce = 2500;
constexpr int kThrowRate = 6;
constexpr float kBallRadius = 0.2f;
// Three seconds, so a held pointer keeps a handful of balls about, not a pile: every ball
// resting on a prop is a contact with its fine mesh, every physics step.
constexpr float kBallLifetime = 3;
// The pad weighs 20: the push of 5000 over one 0.01 s step kicks it at 2.5 m/s.
constexpr float kPadMass = 20;

std::shared_ptr<Material> Paint(Color color, float smoothness) {
  auto material = std::make_shared<Material>();
  material->color = color;
  material->smoothness = smoothness;
  return material;
}

float SignedPow(float v, float p) {
  return std::copysign(std::pow(std::fabs(v), p), v);
}

// A sphere pulled out toward a box of half-size `half` with squareness `n` (2 is the sphere;
// the larger, the sharper the edges), and the box's own surface normals.
std::shared_ptr<Mesh> RoundedBox(Vec3 half, float n, int subdivisions) {
  auto mesh = MeshBuilder::Icosphere(1, subdivisions);
  std::vector<Vec3> vertices = mesh->vertices();
  std::vector<Vec3> normals(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vec3 d = vertices[i];
    const float r = std::pow(
        std::pow(std::fabs(d.x), n) + std::pow(std::fabs(d.y), n) + std::pow(std::fabs(d.z), n),
        1 / n);
    const Vec3 u = d / r;  // on the unit superellipsoid
    vertices[i] = Scale(u, half);
    // The gradient of the implicit surface, undone by the stretch.
    const Vec3 g{SignedPow(u.x, n - 1) / half.x, SignedPow(u.y, n - 1) / half.y,
                 SignedPow(u.z, n - 1) / half.z};
    normals[i] = g.normalized();
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  return mesh;
}

// An upright capsule whose end caps are squashed to shallow domes: a drum with rounded
// heads. `segments` sets the detail (140 gives just over ten thousand vertices).
std::shared_ptr<Mesh> Drum(float radius, float height, float domeHeight, int segments) {
  auto mesh = MeshBuilder::Capsule(radius, height, segments);
  const float half = height * 0.5f - radius;  // half of the straight part
  const float squash = domeHeight / radius;
  std::vector<Vec3> vertices = mesh->vertices();
  std::vector<Vec3> normals = mesh->normals();
  for (size_t i = 0; i < vertices.size(); ++i) {
    Vec3& v = vertices[i];
    const float beyond = std::fabs(v.y) - half;
    if (beyond <= 1e-6f) continue;  // the straight part keeps its radial normals
    v.y = std::copysign(half + beyond * squash, v.y);
    const Vec3 n = normals[i];
    normals[i] = Vec3{n.x * squash, n.y, n.z * squash}.normalized();
  }
  mesh->SetVertices(std::move(vertices));
  mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  mesh->name = "Drum";
  return mesh;
}

GameObject& Solid(const std::string& name, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<Material> material, Vec3 position) {
  GameObject& go = GameObject::Create(name);
  go.transform().localPosition = position;
  go.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
  go.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
  return go;
}

// A static prop that dents: its own mesh collider until the soft body takes over the shape.
// The cube and the cushion are of moderate detail (642 vertices), since a ball that lies on a
// mesh costs a test per triangle under it; the drum is the detailed one.
void SoftProp(const std::string& name, std::shared_ptr<Mesh> mesh, Color color, Vec3 position,
              Quat rotation) {
  GameObject& go = Solid(name, mesh, Paint(color, 0.55f), position);
  go.transform().localRotation = rotation;
  go.AddComponent<MeshCollider>().SetSharedMesh(std::move(mesh));
  go.AddComponent<BSoftBody>();
}

void Ground() {
  GameObject& floor =
      Solid("Floor", MeshBuilder::Plane(40, 1), Paint({0.62f, 0.66f, 0.6f, 1}, 0.05f), {});
  floor.layer = LayerMask::NameToLayer("Ground");
  floor.GetComponent<MeshRenderer>()->castShadows = false;
  auto& box = floor.AddComponent<BoxCollider>();
  box.size = {40, 1, 40};
  box.center = {0, -0.5f, 0};
}

// A star of eight points laid out by marker objects on the floor; the rug is filled in from
// them (a concave outline).
void Rug(Vec3 centre, float outer, float inner) {
  GameObject& markerRoot = GameObject::Create("RugMarkers");
  std::vector<Ref<GameObject>> markers;
  constexpr int kPoints = 8;
  for (int i = 0; i < 2 * kPoints; ++i) {
    const float angle = kPi * static_cast<float>(i) / kPoints;
    const float r = i % 2 == 0 ? outer : inner;
    GameObject& marker =
        GameObject::Create("RugMarker" + std::to_string(i), &markerRoot.transform());
    marker.transform().localPosition = centre + Vec3{r * std::sin(angle), 0, r * std::cos(angle)};
    markers.emplace_back(marker);
  }
  GameObject& rug =
      GameObject::Create("Rug").AddComponent<PolygonGenerator>().CreatePolygon(markers);
  auto* renderer = rug.GetComponent<MeshRenderer>();
  renderer->SetSharedMaterial(Paint({0.93f, 0.55f, 0.25f, 1}, 0.1f));
  renderer->castShadows = false;
}

void PushPad(Vec3 position) {
  constexpr Vec3 kSize{1.1f, 0.25f, 1.1f};
  GameObject& pad =
      Solid("PushPad", MeshBuilder::Box(kSize), Paint({0.25f, 0.45f, 0.95f, 1}, 0.4f), position);
  pad.AddComponent<BoxCollider>().size = kSize;
  pad.AddComponent<Rigidbody>().mass = kPadMass;
  pad.AddComponent<AddForceWhenCollide>();
}

// The thrown ball's template, kept inactive: the thrower's copies come alive where they are
// thrown and clear themselves away after a while.
GameObject& BallTemplate() {
  GameObject& ball =
      Solid("ThrowBall", MeshBuilder::Icosphere(kBallRadius, 2), Paint(Color::white(), 0.7f), {});
  ball.layer = LayerMask::NameToLayer("Ball");
  ball.AddComponent<SphereCollider>().radius = kBallRadius;
  ball.AddComponent<Rigidbody>().mass = 1;
  ball.AddComponent<AutoDestroy>().destroyTime = kBallLifetime;
  ball.SetActive(false);
  return ball;
}

void Hint() {
  UiBuilder ui = UiBuilder::NewCanvas("Canvas");
  ui.AddLabel("HoldHint", "HOLD TO THROW", 30, {UiAnchor::kTop, {0, -40}, {500, 40}});
  ui.AddLabel("KeysHint", "R reset   E relax   T shake   Y dent", 20,
              {UiAnchor::kTop, {0, -78}, {500, 28}});
}

}  // namespace

void BuildPlaygroundScene() {
  GameObject& camera = GameObject::Create("MainCamera");
  camera.tag = "MainCamera";
  camera.transform().localPosition = {0, 5.2f, -6.6f};
  camera.transform().localRotation = Quat::Euler(30, 0, 0);
  auto& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 60;
  cam.backgroundColor = {0.62f, 0.78f, 0.95f, 1};

  GameObject& sun = GameObject::Create("Sun");
  sun.transform().localRotation = Quat::Euler(50, 30, 0);
  auto& light = sun.AddComponent<Light>();
  light.color = {1, 0.97f, 0.9f, 1};
  light.intensity = 1.1f;
  light.ambient = {0.5f, 0.54f, 0.62f, 1};

  Ground();
  Rug({0, 0.02f, 1.5f}, 3.6f, 2.3f);

  SoftProp("JellyCube", RoundedBox({0.6f, 0.6f, 0.6f}, 6, 3), {0.45f, 0.85f, 0.3f, 1},
           {-1.5f, 0.6f, 0.6f}, Quat::Euler(0, 20, 0));
  SoftProp("Cushion", RoundedBox({0.85f, 0.28f, 0.7f}, 3.5f, 3), {0.85f, 0.35f, 0.6f, 1},
           {1.5f, 0.28f, 0.3f}, Quat::Euler(0, -15, 0));
  // The drum lies on its side, so balls that land on it roll off rather than pile up.
  SoftProp("Drum", Drum(0.8f, 3, 0.2f, 140), {0.85f, 0.22f, 0.2f, 1}, {0.1f, 0.8f, 3},
           Quat::Euler(0, -10, 90));
  PushPad({0.9f, 0.125f, -1.5f});

  GameObject& thrower = GameObject::Create("Thrower");
  auto& throws = thrower.AddComponent<ObjectThrower>();
  throws.throwforce = kThrowForce;
  throws.throwRate = kThrowRate;
  throws.throwable = BallTemplate();

  GameObject::Create("SoftBodyKeys").AddComponent<PsoftExampleScript>();
  Hint();
}

}  // namespace paw
