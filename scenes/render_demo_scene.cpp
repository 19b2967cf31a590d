// "RenderDemo": every object built in code from the mesh builders; the HUD is laid out for a
// 540 x 960 portrait window and anchored to its edges, so it scales with the window.
#include "scenes/render_demo_scene.h"

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace paw {

namespace {

std::shared_ptr<Material> Paint(Color color, float smoothness = 0.3f) {
  auto material = std::make_shared<Material>();
  material->color = color;
  material->smoothness = smoothness;
  return material;
}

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
  root.transform().localRotation = Quat::Euler(0, facing > 0 ? 90.f : -90.f, 0);
  Transform* t = &root.transform();
  auto furPaint = Paint(fur, 0.25f), bellyPaint = Paint(belly, 0.2f);
  auto limb = MeshBuilder::Capsule(0.13f, 0.7f, 12);
  GameObject& body = Solid("Body", MeshBuilder::Capsule(0.42f, 1.6f), furPaint, {0, 0.85f, 0}, t);
  body.transform().localRotation = Quat::Euler(90, 0, 0);  // lying along the cat's forward
  Solid("Belly", MeshBuilder::Icosphere(0.36f, 2), bellyPaint, {0, 0.72f, 0.25f}, t);
  Solid("Head", MeshBuilder::Icosphere(0.4f, 3), furPaint, {0, 1.45f, 0.85f}, t);
  for (float side : {-1.f, 1.f}) {
    GameObject& ear = Solid("Ear", MeshBuilder::Box({0.16f, 0.26f, 0.08f}), furPaint,
                            {0.2f * side, 1.85f, 0.85f}, t);
    ear.transform().localRotation = Quat::Euler(0, 0, -20 * side);
    Solid("Eye", MeshBuilder::Icosphere(0.07f, 1), Paint({0.1f, 0.1f, 0.12f, 1}, 0.9f),
          {0.15f * side, 1.52f, 1.2f}, t);
    Solid("FrontLeg", limb, furPaint, {0.22f * side, 0.35f, 0.55f}, t);
    Solid("HindLeg", limb, furPaint, {0.22f * side, 0.35f, -0.55f}, t);
  }
  GameObject& tail =
      Solid("Tail", MeshBuilder::Capsule(0.09f, 0.9f, 10), furPaint, {0, 1.25f, -0.95f}, t);
  tail.transform().localRotation = Quat::Euler(-35, 0, 0);
}

RectTransform& Rect(GameObject& go, Vec2 anchor, Vec2 offset, Vec2 size) {
  return go.AddComponent<RectTransform>().Place(anchor, offset, size);
}

Text& Label(const char* name, Transform& parent, const std::string& text, float size, Vec2 anchor,
            Vec2 offset, Vec2 box, TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject& go = GameObject::Create(name, &parent);
  Rect(go, anchor, offset, box);
  auto& label = go.AddComponent<Text>();
  label.text = text;
  label.fontSize = size;
  label.alignment = align;
  label.shadowColor = {0, 0, 0, 0.45f};
  return label;
}

Slider& EnergyBar(const char* name, Transform& parent, Vec2 anchor, Vec2 offset, Color fill,
                  float value, Slider::Direction direction) {
  GameObject& go = GameObject::Create(name, &parent);
  Rect(go, anchor, offset, {210, 26});
  auto& bar = go.AddComponent<Slider>();
  bar.interactable = false;  // shows energy; taps go to the game
  bar.maxValue = 10;
  bar.direction = direction;
  bar.fillColor = fill;
  bar.SetValue(value);
  return bar;
}

void Hud() {
  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<Canvas>();
  Transform& canvas = canvasObject.transform();

  // Top strip: the two energies with their names, the level between them.
  Label("PlayerName", canvas, "YOU", 22, {0, 1}, {24, -22}, {210, 28}, TextAnchor::MiddleLeft);
  EnergyBar("playerEnergy", canvas, {0, 1}, {24, -54}, {0.33f, 0.85f, 0.42f, 1}, 8,
            Slider::Direction::LeftToRight);
  Label("EnemyName", canvas, "RIVAL", 22, {1, 1}, {-24, -22}, {210, 28}, TextAnchor::MiddleRight);
  EnergyBar("enemyEnergy", canvas, {1, 1}, {-24, -54}, {0.93f, 0.33f, 0.3f, 1}, 4.5f,
            Slider::Direction::RightToLeft);
  Label("currentLevel", canvas, "LEVEL 7", 34, {0.5f, 1}, {0, -96}, {300, 44});

  // Gold, under the enemy's bar: a coin and the amount.
  GameObject& coin = GameObject::Create("Coin", &canvas);
  Rect(coin, {1, 1}, {-24, -100}, {34, 34});
  auto& coinImage = coin.AddComponent<Image>();
  coinImage.shape = Image::Shape::Circle;
  coinImage.color = {1, 0.8f, 0.2f, 1};
  Label("coinText", canvas, "1,250", 26, {1, 1}, {-66, -100}, {140, 34}, TextAnchor::MiddleRight);

  // The continue countdown: a ring filling round, the seconds inside it.
  GameObject& ringBack = GameObject::Create("TimerBack", &canvas);
  Rect(ringBack, {0.5f, 0.5f}, {0, 160}, {120, 120});
  auto& back = ringBack.AddComponent<Image>();
  back.shape = Image::Shape::Circle;
  back.color = {0.1f, 0.1f, 0.15f, 0.55f};
  GameObject& ring = GameObject::Create("timerImage", &canvas);
  Rect(ring, {0.5f, 0.5f}, {0, 160}, {120, 120});
  auto& timer = ring.AddComponent<Image>();
  timer.shape = Image::Shape::Circle;
  timer.type = Image::Type::Filled;
  timer.fillMethod = Image::FillMethod::Radial360;
  timer.fillAmount = 0.65f;
  timer.color = {1, 0.72f, 0.2f, 1};
  GameObject& hole = GameObject::Create("TimerHole", &canvas);
  Rect(hole, {0.5f, 0.5f}, {0, 160}, {92, 92});
  auto& holeImage = hole.AddComponent<Image>();
  holeImage.shape = Image::Shape::Circle;
  holeImage.color = {0.12f, 0.13f, 0.2f, 0.9f};
  Label("timerText", canvas, "3", 52, {0.5f, 0.5f}, {0, 160}, {90, 90});

  // A progress bar the player can drag (the test-stage slider), and the result buttons.
  Label("testStageText", canvas, "STAGE 12", 24, {0.5f, 0}, {0, 250}, {300, 30});
  GameObject& slider = GameObject::Create("testStageSlider", &canvas);
  Rect(slider, {0.5f, 0}, {0, 214}, {380, 22});
  auto& stage = slider.AddComponent<Slider>();
  stage.minValue = 1;
  stage.maxValue = 30;
  stage.wholeNumbers = true;
  stage.fillColor = {0.35f, 0.62f, 0.98f, 1};
  stage.SetValue(12);

  GameObject& next = GameObject::Create("nextStageButton", &canvas);
  Rect(next, {0.5f, 0}, {-110, 110}, {200, 76});
  next.AddComponent<Button>().label = "NEXT";
  GameObject& again = GameObject::Create("tryAgainButton", &canvas);
  Rect(again, {0.5f, 0}, {110, 110}, {200, 76});
  auto& retry = again.AddComponent<Button>();
  retry.label = "RETRY";
  retry.color = {0.3f, 0.56f, 0.95f, 1};

  // A hidden hint: it must draw nothing.
  GameObject& hint = GameObject::Create("releaseHint", &canvas);
  Rect(hint, {0.5f, 0.5f}, {0, 0}, {400, 80});
  hint.AddComponent<Image>().color = {1, 0, 1, 1};
  hint.SetActive(false);
}

}  // namespace

void BuildRenderDemoScene() {
  GameObject& camera = GameObject::Create("MainCamera");
  camera.tag = "MainCamera";
  camera.transform().localPosition = {0, 3.6f, -10.5f};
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
  lawn.GetComponent<MeshRenderer>()->castShadows = false;

  Cat("PlayerCat", {-1.6f, 0, 0.6f}, 1, {0.96f, 0.6f, 0.25f, 1}, {1, 0.92f, 0.8f, 1});
  Cat("EnemyCat", {1.6f, 0, 0.6f}, -1, {0.45f, 0.48f, 0.56f, 1}, {0.85f, 0.86f, 0.9f, 1});

  const Color ballColours[] = {{0.95f, 0.3f, 0.3f, 1},
                               {0.3f, 0.55f, 0.95f, 1},
                               {0.98f, 0.85f, 0.25f, 1},
                               {0.6f, 0.4f, 0.9f, 1}};
  const Vec3 ballSpots[] = {
      {-3.6f, 0.35f, 3.2f}, {3.4f, 0.45f, 3.6f}, {-0.4f, 0.3f, -1.6f}, {2.2f, 0.25f, -2.2f}};
  for (int i = 0; i < 4; ++i) {
    const float r = ballSpots[i].y;
    Solid("Ball", MeshBuilder::Icosphere(r, 3), Paint(ballColours[i], 0.7f), ballSpots[i]);
  }
  GameObject& crate = Solid("Crate", MeshBuilder::Box({1.1f, 1.1f, 1.1f}),
                            Paint({0.72f, 0.5f, 0.3f, 1}, 0.15f), {-4.2f, 0.55f, 6.5f});
  crate.transform().localRotation = Quat::Euler(0, 25, 0);
  Solid("Post", MeshBuilder::Capsule(0.3f, 3, 16), Paint({0.9f, 0.9f, 0.92f, 1}, 0.4f),
        {4.5f, 1.5f, 7.5f});

  Hud();
}

}  // namespace paw
