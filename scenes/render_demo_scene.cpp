// "RenderDemo": every object built in code from the mesh builders; the HUD is laid out for a
// 540 x 960 portrait window and anchored to its edges, so it scales with the window.
#include "scenes/render_demo_scene.h"

#include <memory>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/ui_builder.h"

namespace paw {

namespace {

// Builds a display scene from primitive meshes, with a sample HUD over it. BuildRenderDemoScene
// sets up the camera, sun and lawn, has Cat assemble the two cats, places the props and finishes
// with Hud. Shapes go through Solid, which adds a mesh and a renderer but no collider or body, so
// they stay where they are put. Paint makes a new material per call, so colours are shared only
// where one result is passed to several shapes.
std::shared_ptr<Material> Paint(Color color, float smoothness = 0.3f) {
  auto material = std::make_shared<Material>();
  material->color = color;
  material->smoothness = smoothness;
  return material;
}

// The position is local to `parent`, so a cat's parts move and turn with its root. Mesh and
// material are shared pointers, and one of either may serve several objects.
GameObject& Solid(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                  Vec3 position, Transform* parent = nullptr) {
  GameObject& go = GameObject::Create(name, parent);
  go.transform().localPosition = position;
  go.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
  go.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
  return go;
}

/// A cat of capsules and spheres facing +x (or -x with `facing` -1).
void Cat(const char* name, Vec3 at, float facing, Color fur, Color belly) {
  GameObject& root = GameObject::Create(name);
  root.transform().localPosition = at;
  // The parts below are laid out facing +z, with the head at z 0.85; a quarter turn about y brings
  // that to +x, or to -x for the other cat.
  root.transform().localRotation = Quat::Euler(0, facing > 0 ? 90.f : -90.f, 0);
  Transform* t = &root.transform();
  auto furPaint = Paint(fur, 0.25f), bellyPaint = Paint(belly, 0.2f);
  // One mesh serves all four legs. It is 0.7 tall and centred at y 0.35, so the feet just reach
  // the ground at y 0; a new height needs a new centre.
  auto limb = MeshBuilder::Capsule(0.13f, 0.7f, 12);
  GameObject& body = Solid("Body", MeshBuilder::Capsule(0.42f, 1.6f), furPaint, {0, 0.85f, 0}, t);
  body.transform().localRotation = Quat::Euler(90, 0, 0);  // lying along the cat's forward
  // The sphere's lowest point is 0.72 - 0.36 = 0.36 and the body's is 0.85 - 0.42 = 0.43, so the
  // belly shows 0.07 below the fur.
  Solid("Belly", MeshBuilder::Icosphere(0.36f, 2), bellyPaint, {0, 0.72f, 0.25f}, t);
  Solid("Head", MeshBuilder::Icosphere(0.4f, 3), furPaint, {0, 1.45f, 0.85f}, t);
  // `side` mirrors the paired parts across the cat's middle by flipping the sign of x.
  for (float side : {-1.f, 1.f}) {
    GameObject& ear = Solid("Ear", MeshBuilder::Box({0.16f, 0.26f, 0.08f}), furPaint,
                            {0.2f * side, 1.85f, 0.85f}, t);
    // The left ear rolls by +20 degrees and the right by -20, so both tips lean outward.
    ear.transform().localRotation = Quat::Euler(0, 0, -20 * side);
    // The eye's centre is about 0.39 from the head's centre, just under the head's radius of 0.4,
    // so a little over half of the eye stands out.
    Solid("Eye", MeshBuilder::Icosphere(0.07f, 1), Paint({0.1f, 0.1f, 0.12f, 1}, 0.9f),
          {0.15f * side, 1.52f, 1.2f}, t);
    Solid("FrontLeg", limb, furPaint, {0.22f * side, 0.35f, 0.55f}, t);
    Solid("HindLeg", limb, furPaint, {0.22f * side, 0.35f, -0.55f}, t);
  }
  GameObject& tail =
      Solid("Tail", MeshBuilder::Capsule(0.09f, 0.9f, 10), furPaint, {0, 1.25f, -0.95f}, t);
  // Leans the tip backward and up; the lower end then falls inside the rear of the body, which
  // hides the join.
  tail.transform().localRotation = Quat::Euler(-35, 0, 0);
}

// Offsets run from the anchored edge or corner, with y upward, so widgets at the top have negative
// y. Names, amounts and levels are fixed samples.
void Hud() {
  using UiAnchor::kBottom;
  using UiAnchor::kCenter;
  using UiAnchor::kTop;
  using UiAnchor::kTopLeft;
  using UiAnchor::kTopRight;
  UiBuilder ui = UiBuilder::NewCanvas("Canvas");

  // Top strip: the two energies with their names, the level between them.
  constexpr Vec2 kBarSize{210, 26};
  ui.AddLabel("PlayerName", "YOU", 22, {kTopLeft, {24, -22}, {210, 28}}, TextAnchor::MiddleLeft);
  Slider& player =
      ui.AddBar("playerEnergy", {kTopLeft, {24, -54}, kBarSize}, UiLook::kPlayerEnergy);
  // The maximum is set before the value so that 8 is taken against 10; keep this order on the
  // other sliders too.
  player.maxValue = 10;
  player.SetValue(8);
  ui.AddLabel("EnemyName", "RIVAL", 22, {kTopRight, {-24, -22}, {210, 28}},
              TextAnchor::MiddleRight);
  // Filling from the right mirrors the player's bar, so each bar is anchored at its own side of
  // the screen.
  Slider& enemy = ui.AddBar("enemyEnergy", {kTopRight, {-24, -54}, kBarSize}, UiLook::kEnemyEnergy,
                            Slider::Direction::RightToLeft);
  enemy.maxValue = 10;
  enemy.SetValue(4.5f);
  ui.AddLabel("currentLevel", "LEVEL 7", 34, {kTop, {0, -96}, {300, 44}});

  // Gold, under the enemy's bar: a coin and the amount.
  ui.AddCircle("Coin", {kTopRight, {-24, -100}, {34, 34}}, UiLook::kGold);
  // The right inset of 66 is the coin's 24, its width of 34 and a gap of 8.
  ui.AddLabel("coinText", "1,250", 26, {kTopRight, {-66, -100}, {140, 34}},
              TextAnchor::MiddleRight);

  // The continue countdown: a ring filling round, the seconds inside it.
  ui.AddCircle("TimerBack", {kCenter, {0, 160}, {120, 120}}, UiLook::kCountdownBack);
  ui.AddRing("timerImage", {kCenter, {0, 160}, {120, 120}}, UiLook::kCountdownRing, 0.65f);
  ui.AddCircle("TimerHole", {kCenter, {0, 160}, {92, 92}}, UiLook::kCountdownHole);
  ui.AddLabel("timerText", "3", 52, {kCenter, {0, 160}, {90, 90}});

  // A progress bar the player can drag (the test-stage slider), and the result buttons.
  ui.AddLabel("testStageText", "STAGE 12", 24, {kBottom, {0, 250}, {300, 30}});
  Slider& stage =
      ui.AddSlider("testStageSlider", {kBottom, {0, 214}, {380, 22}}, UiLook::kProgress);
  stage.minValue = 1;
  stage.maxValue = 30;
  stage.wholeNumbers = true;
  // Matches the "STAGE 12" label above, which is separate text; change both together.
  stage.SetValue(12);
  ui.AddButton("nextStageButton", "NEXT", {kBottom, {-110, 110}, {200, 76}});
  ui.AddButton("tryAgainButton", "RETRY", {kBottom, {110, 110}, {200, 76}}, UiLook::kAccent);

  // A hidden hint: it must draw nothing.
  ui.AddRectangle("releaseHint", {kCenter, {0, 0}, {400, 80}}, {1, 0, 1, 1})
      .gameObject()
      .SetActive(false);
}

}  // namespace

void BuildRenderDemoScene() {
  GameObject& camera = GameObject::Create("MainCamera");
  camera.tag = "MainCamera";
  camera.transform().localPosition = {0, 3.6f, -10.5f};
  // Looking down 12 degrees from 3.6 up, the centre of the view passes about 1.2 above the ground
  // at the cats and meets the lawn near z 6.4, close to the crate.
  camera.transform().localRotation = Quat::Euler(12, 0, 0);
  auto& cam = camera.AddComponent<Camera>();
  cam.fieldOfView = 50;
  cam.backgroundColor = {0.55f, 0.75f, 0.95f, 1};

  GameObject& sun = GameObject::Create("Sun");
  sun.transform().localRotation = Quat::Euler(52, 35, 0);
  auto& light = sun.AddComponent<Light>();
  light.color = {1, 0.97f, 0.9f, 1};
  light.intensity = 1.1f;
  light.ambient = {0.55f, 0.6f, 0.7f, 1};

  GameObject& lawn =
      Solid("Floor", MeshBuilder::Plane(60, 1), Paint({0.47f, 0.7f, 0.38f, 1}, 0.05f), {0, 0, 0});
  // The lawn is flat and has nothing beneath it for a shadow to fall on.
  lawn.GetComponent<MeshRenderer>()->castShadows = false;

  // Each head reaches 1.25 forward of its root, so roots at x -1.6 and 1.6 leave 0.7 between the
  // faces.
  Cat("PlayerCat", {-1.6f, 0, 0.6f}, 1, {0.96f, 0.6f, 0.25f, 1}, {1, 0.92f, 0.8f, 1});
  Cat("EnemyCat", {1.6f, 0, 0.6f}, -1, {0.45f, 0.48f, 0.56f, 1}, {0.85f, 0.86f, 0.9f, 1});

  const Color ballColours[] = {{0.95f, 0.3f, 0.3f, 1},
                               {0.3f, 0.55f, 0.95f, 1},
                               {0.98f, 0.85f, 0.25f, 1},
                               {0.6f, 0.4f, 0.9f, 1}};
  const Vec3 ballSpots[] = {
      {-3.6f, 0.35f, 3.2f}, {3.4f, 0.45f, 3.6f}, {-0.4f, 0.3f, -1.6f}, {2.2f, 0.25f, -2.2f}};
  // Colours and spots are paired by index, so both arrays must hold as many entries as the loop
  // counts.
  for (int i = 0; i < 4; ++i) {
    // The height doubles as the radius, which rests every ball on the lawn: a centre at y 0.35
    // gets a radius of 0.35.
    const float r = ballSpots[i].y;
    Solid("Ball", MeshBuilder::Icosphere(r, 3), Paint(ballColours[i], 0.7f), ballSpots[i]);
  }
  GameObject& crate = Solid("Crate", MeshBuilder::Box({1.1f, 1.1f, 1.1f}),
                            Paint({0.72f, 0.5f, 0.3f, 1}, 0.15f), {-4.2f, 0.55f, 6.5f});
  // Turning about y alone keeps the crate's base flat on the lawn, since its centre sits at half
  // its 1.1 height.
  crate.transform().localRotation = Quat::Euler(0, 25, 0);
  Solid("Post", MeshBuilder::Capsule(0.3f, 3, 16), Paint({0.9f, 0.9f, 0.92f, 1}, 0.4f),
        {4.5f, 1.5f, 7.5f});

  Hud();
}

}  // namespace paw
