// The balls: sizes and masses chosen so that the thrower's 10 to 30 N push over one physics
// step sends each at its own pace (speed = force x step / mass): the beach ball drifts at 2 to
// 6 m/s, the tennis ball shoots at 3 to 10 m/s and the bowling ball rolls in at 0.4 to 1.2 m/s.
// Every one of them flies straight until the cat settles it, as nothing pulls it down.
//
// The animations move the ball's "Look" (the drawn part) and its trim: a spin in flight, a
// wobble on a touch, and on a beaten ball a fast spin while the trim bursts off.
#include "scenes/ball_prefabs.h"

#include <array>
#include <string>

#include "fighters/animator_link.h"
#include "match/common_manager.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/kept_meshes.h"
#include "scenes/rig_builder.h"

namespace paw {

namespace {

struct BallInfo {
  const char* name;
  float radius;
  float mass;
  const char* animationFile;
};

constexpr std::array<BallInfo, kBallKindCount> kBalls{{
    {"BeachBall", 0.17f, 0.10f, "animations/beach_ball.json"},
    {"TennisBall", 0.07f, 0.06f, "animations/tennis_ball.json"},
    {"BowlingBall", 0.11f, 0.50f, "animations/bowling_ball.json"},
}};

const BallInfo& Info(BallKind kind) {
  return kBalls[static_cast<size_t>(kind)];
}

// At the cat's striking paw (x) and chest (y), far enough that the quickest ball is seen.
constexpr Vec3 kThrowFromCat{0.10f, 0.55f, 2.1f};

// A drawn piece of a ball's look.
GameObject& Piece(GameObject& parent, const std::string& name, Vec3 local, Vec3 size, Vec3 rotation,
                  std::shared_ptr<Material> material) {
  GameObject& piece = GameObject::Create(name, &parent.transform());
  piece.layer = parent.layer;
  piece.transform().localPosition = local;
  piece.transform().localRotation = Quat::Euler(rotation.x, rotation.y, rotation.z);
  piece.transform().localScale = size;
  auto& skin = piece.AddComponent<SkinnedMeshRenderer>();
  // Every piece of every ball is the one unit ball, stretched.
  skin.sharedMesh = KeptMesh("BallPiece", {}, [] { return MeshBuilder::Icosphere(0.5f, 2); });
  skin.sharedMaterials = {std::move(material)};
  return piece;
}

// A band around the ball: a flattened ellipsoid a little wider than the ball, of which only
// the rim shows; the thicker it is, the wider the band.
void Band(GameObject& look, const std::string& name, float radius, float thickness, float yaw,
          float tilt, std::shared_ptr<Material> material) {
  const float d = radius * 2.12f;
  Piece(look, name, {}, {d, d, thickness}, {tilt, yaw, 0}, std::move(material));
}

void Dress(BallKind kind, GameObject& look, float r) {
  switch (kind) {
    case BallKind::Beach: {
      Piece(look, "Shell", {}, Vec3::one() * 2 * r, {}, MakeMaterial("BeachWhite", Color::white()));
      // Three coloured segments meeting at the poles, and a white cap on each.
      const std::array<Color, 3> colours{
          {{0.92f, 0.15f, 0.15f, 1}, {0.15f, 0.35f, 0.90f, 1}, {1.0f, 0.82f, 0.10f, 1}}};
      for (int i = 0; i < 3; ++i)
        Band(look, "Stripe" + std::to_string(i), r, r * 1.6f, i * 60.0f, 0,
             MakeMaterial("BeachStripe" + std::to_string(i), colours[static_cast<size_t>(i)]));
      Piece(look, "CapTop", {0, r * 0.93f, 0}, {r * 0.5f, r * 0.2f, r * 0.5f}, {},
            MakeMaterial("BeachCap", Color::white()));
      break;
    }
    case BallKind::Tennis:
      Piece(look, "Felt", {}, Vec3::one() * 2 * r, {},
            MakeMaterial("TennisFelt", {0.80f, 0.93f, 0.20f, 1}));
      Band(look, "SeamA", r, r * 0.9f, 0, 35, MakeMaterial("TennisSeam", Color::white()));
      Band(look, "SeamB", r, r * 0.9f, 90, -35, MakeMaterial("TennisSeam", Color::white()));
      break;
    case BallKind::Bowling: {
      Piece(look, "Shell", {}, Vec3::one() * 2 * r, {},
            MakeMaterial("BowlingShell", {0.28f, 0.12f, 0.55f, 1}));
      auto hole = MakeMaterial("BowlingHole", {0.03f, 0.03f, 0.04f, 1});
      const std::array<Vec3, 3> holes{
          {{-0.22f, 0.45f, 0.86f}, {0.22f, 0.45f, 0.86f}, {0.0f, 0.05f, 0.99f}}};
      for (size_t i = 0; i < holes.size(); ++i)
        Piece(look, "Hole" + std::to_string(i), holes[i].normalized() * r * 0.97f,
              Vec3::one() * r * 0.28f, {}, hole);
      break;
    }
  }
}

}  // namespace

std::string_view BallName(BallKind kind) {
  return Info(kind).name;
}

float BallMass(BallKind kind) {
  return Info(kind).mass;
}

float BallRadius(BallKind kind) {
  return Info(kind).radius;
}

Ball& BuildBallTemplate(BallKind kind, Transform& parent) {
  const BallInfo& info = Info(kind);
  GameObject& object = GameObject::Create(info.name, &parent);
  object.layer = LayerMask::NameToLayer("Ball");
  auto& body = object.AddComponent<Rigidbody>();
  body.mass = info.mass;
  body.useGravity = false;
  body.angularDrag = 0.2f;
  object.AddComponent<SphereCollider>().radius = info.radius;

  GameObject& look = GameObject::Create("Look", &object.transform());
  look.layer = object.layer;
  Dress(kind, look, info.radius);

  auto& animator = object.AddComponent<Animator>();
  animator.LoadStates(info.animationFile);
  auto& link = object.AddComponent<AnimatorLink>();
  link.animator = Ref<Animator>(&animator);

  auto& ball = object.AddComponent<Ball>();
  ball.touchAni = "Touch";
  ball.deadAni = "Pop";
  return ball;
}

Vec3 BallThrowOrigin(Vec3 catFloor) {
  return catFloor + kThrowFromCat;
}

BallManager& BuildBallManager(Vec3 origin, Cat& playerCat, CommonManager& commonManager,
                              Transform* parent) {
  GameObject& thrower = GameObject::Create("BallManager", parent);
  thrower.transform().localPosition = origin;
  auto& manager = thrower.AddComponent<BallManager>();
  manager.playerCat = Ref<Cat>(&playerCat);
  manager.commonManager = Ref<CommonManager>(&commonManager);
  for (int i = 0; i < kBallKindCount; ++i)
    BuildBallTemplate(static_cast<BallKind>(i), thrower.transform());
  return manager;
}

}  // namespace paw
