// CatLook: each part's look is one combined mesh per coat colour, so a whole cat draws as
// fifteen meshes of about five thousand triangles. Pieces are unit balls, cones and lathe
// outlines stretched to size; lengths are metres in the part's space.
#include "scenes/cat_look.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "scenes/kept_meshes.h"

namespace paw {

namespace {

struct Coat {
  const char* name;
  Color body, fur, iris;
};
constexpr std::array<Coat, 4> kCoats{{
    {"Ginger", {0.95f, 0.56f, 0.22f, 1}, {1.00f, 0.93f, 0.82f, 1}, {0.40f, 0.80f, 0.30f, 1}},
    {"Grey", {0.50f, 0.53f, 0.60f, 1}, {0.80f, 0.83f, 0.89f, 1}, {0.96f, 0.58f, 0.16f, 1}},
    {"Tuxedo", {0.11f, 0.11f, 0.13f, 1}, {0.97f, 0.97f, 0.97f, 1}, {0.78f, 0.90f, 0.25f, 1}},
    {"Siamese", {0.96f, 0.91f, 0.80f, 1}, {0.36f, 0.25f, 0.19f, 1}, {0.30f, 0.62f, 0.98f, 1}},
}};

std::shared_ptr<Material> Paint(std::string name, Color color, float smoothness) {
  return KeptMaterial(name, color, smoothness);
}

// The turn that points a piece's +z along `to`.
Quat FacingFromForward(Vec3 to) {
  to = to.normalized();
  const Vec3 axis = Cross(Vec3::forward(), to);
  if (axis.magnitude() < 1e-6f) return Quat::identity();
  return Quat::AngleAxis(std::acos(std::clamp(to.z, -1.0f, 1.0f)) * kRadToDeg, axis);
}

// A profile for MeshBuilder::Lathe from y = -half to +half whose radius follows `radius`
// over t from 0 (bottom) to 1 (top), with both ends closed round. Rows crowd toward the ends,
// where the outline turns fastest.
template <class Radius>
std::vector<Vec2> RoundProfile(float half, int rows, Radius radius) {
  std::vector<Vec2> profile;
  for (int i = 0; i <= rows; ++i) {
    const float t = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) /
                                           static_cast<float>(rows));
    const float u = std::abs(2 * t - 1);
    // A fuller end than an ellipse's, like a capsule with softened shoulders.
    const float end = std::pow(std::max(1 - std::pow(u, 3.0f), 0.0f), 1 / 3.0f);
    profile.push_back({radius(t) * end, -half + 2 * half * t});
  }
  return profile;
}

// A unit ball turned on the lathe: `rows` bands from pole to pole. Its outline seen from the
// side is as smooth as its rows make it, at a fraction of an icosphere's triangles.
std::shared_ptr<Mesh> Ball(int segments, int rows) {
  std::vector<Vec2> profile;
  for (int i = 0; i <= rows; ++i) {
    const float a =
        std::numbers::pi_v<float> * (static_cast<float>(i) / static_cast<float>(rows) - 0.5f);
    profile.push_back({i == 0 || i == rows ? 0 : std::cos(a), std::sin(a)});
  }
  return MeshBuilder::Lathe(profile, segments);
}

float SmoothStep(float from, float to, float t) {
  const float x = Clamp01((t - from) / (to - from));
  return x * x * (3 - 2 * x);
}

// A bump of height 1 at `at`, `width` wide.
float Bump(float t, float at, float width) {
  const float d = (t - at) / width;
  return std::exp(-d * d);
}

// Unit shapes the pieces are stretched from: balls for large, small and tiny pieces, an ear
// and a whisker. Made once per process.
struct Units {
  std::shared_ptr<Mesh> ball = Ball(20, 11), smallBall = Ball(12, 7), tinyBall = Ball(8, 5),
                        cone = MeshBuilder::Cone(1, 1, 12), hair = MeshBuilder::Cone(1, 1, 4);
};
const Units& UnitShapes() {
  static const Units units;
  return units;
}

// A mesh made of stretched unit shapes, each in a colour slot of its own.
class Pieces {
 public:
  Pieces& Add(const std::shared_ptr<Mesh>& unit, Vec3 at, Vec3 radii = Vec3::one(),
              Quat turn = Quat::identity(), int slot = 0) {
    pieces_.push_back(
        {.mesh = unit, .position = at, .rotation = turn, .scale = radii, .subMesh = slot});
    return *this;
  }
  std::shared_ptr<Mesh> Build(std::string name) const {
    return MeshBuilder::Combine(pieces_, std::move(name));
  }

 private:
  std::vector<MeshPiece> pieces_;
};

}  // namespace

namespace {
CatPalette MakeCatPalette() {
  CatPalette p;
  for (size_t i = 0; i < kCoats.size(); ++i) {
    const Coat& coat = kCoats[i];
    p.body.push_back(Paint(std::string(coat.name) + "Body", coat.body, 0.2f));
    p.fur.push_back(Paint(std::string(coat.name) + "Fur", coat.fur, 0.15f));
    p.eye.push_back(Paint("Iris" + std::to_string(i), coat.iris, 0.8f));
  }
  p.eyeWhite = Paint("EyeWhite", {0.98f, 0.98f, 0.96f, 1}, 0.8f);
  p.pupil = Paint("Pupil", {0.06f, 0.05f, 0.07f, 1}, 0.9f);
  p.pink = Paint("Pink", {0.96f, 0.60f, 0.65f, 1}, 0.4f);
  p.whisker = Paint("Whisker", {0.96f, 0.96f, 0.94f, 1}, 0.5f);
  return p;
}
}  // namespace

const CatPalette& SharedCatPalette() {
  static const CatPalette palette = MakeCatPalette();
  return palette;
}

CatLook::CatLook(Cat& cat, RigBuilder& rig, const CatPalette& palette)
    : cat_(cat), rig_(rig), palette_(palette) {}

SkinnedMeshRenderer& CatLook::Coat(GameObject& part, std::shared_ptr<Mesh> mesh,
                                   const std::shared_ptr<Material>& coat, Slots fixed) {
  auto& skin = rig_.AddSkin(part, std::move(mesh), {coat});
  skin.sharedMaterials.insert(skin.sharedMaterials.end(), fixed);
  return skin;
}

void CatLook::Body(GameObject& part, std::shared_ptr<Mesh> mesh, Slots fixed) {
  cat_.catBodys.emplace_back(&Coat(part, std::move(mesh), palette_.body[0], fixed));
}

void CatLook::Fur(GameObject& part, std::shared_ptr<Mesh> mesh, Slots fixed) {
  cat_.catFurs.emplace_back(&Coat(part, std::move(mesh), palette_.fur[0], fixed));
}

void CatLook::Torso(GameObject& torso, Vec3 size) {
  const Vec3 h = size * 0.5f;
  // One smooth bean over the box, turned from the lathe's y onto the cat's z: round haunches
  // behind, a slight waist, a deep chest in front. It is drawn round and then flattened to the
  // box's width and height.
  auto outline = [](float t) {
    return (0.93f + 0.07f * Bump(t, 0.22f, 0.2f) - 0.04f * Bump(t, 0.5f, 0.16f) +
            0.1f * Bump(t, 0.76f, 0.2f));
  };
  const Units& u = UnitShapes();
  const MeshSizes sizes{size.x, size.y, size.z, 0};
  Body(torso, KeptMesh("CatTorso", sizes, [&] {
         Pieces body;
         body.Add(MeshBuilder::Lathe(RoundProfile(h.z * 1.04f, 14, outline), 20), {},
                  {h.x * 1.04f, 1, h.y * 1.2f}, Quat::AngleAxis(90, Vec3::right()));
         // The neck, reaching up into the head.
         body.Add(u.smallBall, {0, h.y * 0.78f, h.z * 0.72f},
                  {h.x * 0.56f, h.y * 0.8f, h.z * 0.25f}, Quat::AngleAxis(25, Vec3::right()));
         return body.Build("CatTorso");
       }));
  Fur(rig_.Attachment("Fur", torso, {}), KeptMesh("CatChest", sizes, [&] {
        Pieces chest;
        chest.Add(u.smallBall, {0, -h.y * 0.15f, h.z * 0.74f},
                  {h.x * 0.62f, h.y * 0.74f, h.z * 0.32f});
        return chest.Build("CatChest");
      }));
}

void CatLook::Head(GameObject& head, float radius) {
  // The head is drawn a little larger than its ball, the way a cute cat's head is; `f` is
  // the unit of its face.
  const float f = radius * 1.07f;
  const Vec3 skull{f * 1.12f, f * 1.0f, f * 1.04f};
  // One mesh for the head in its coat colour (slot 0), with the pink of the inner ears and
  // nose (slot 1) and the whiskers (slot 2), which keep their colour on every coat.
  constexpr int kCoat = 0, kPink = 1, kWhisker = 2;
  const Units& u = UnitShapes();
  const MeshSizes sizes{radius, 0, 0, 0};
  const auto buildFace = [&] {
    Pieces face;
    face.Add(u.ball, {}, skull, {}, kCoat);
    for (float side : {-1.0f, 1.0f})
      face.Add(u.smallBall, {side * f * 0.48f, -f * 0.36f, f * 0.22f},
               {f * 0.62f, f * 0.5f, f * 0.58f}, {}, kCoat);
    // Ears: flat cones leaning out and turned a little to the side, inner ears in front.
    for (float side : {-1.0f, 1.0f}) {
      const Quat turn = Quat::Euler(-8, side * 28, -side * 24);
      const Vec3 at{side * f * 0.56f, f * 1.0f, -f * 0.05f};
      face.Add(u.cone, at, {f * 0.44f, f * 0.8f, f * 0.24f}, turn, kCoat);
      face.Add(u.cone, at + turn * Vec3{0, -f * 0.08f, f * 0.12f}, {f * 0.28f, f * 0.56f, f * 0.1f},
               turn, kPink);
    }
    face.Add(u.tinyBall, {0, -f * 0.15f, f * 1.08f}, {f * 0.15f, f * 0.11f, f * 0.1f}, {}, kPink);
    // Whiskers: thin cones fanning out forward and to the side from the muzzle, so that they
    // show against the sky or the other cat in profile.
    for (float side : {-1.0f, 1.0f})
      for (float fan : {-14.0f, 0.0f, 14.0f}) {
        const Quat turn = Quat::AngleAxis(side * 50, Vec3::up()) *
                          Quat::AngleAxis(fan, Vec3::right()) * Quat::AngleAxis(90, Vec3::right());
        const float length = f * 0.95f;
        face.Add(u.hair,
                 Vec3{side * f * 0.3f, -f * 0.38f, f * 0.95f} + turn * Vec3{0, length * 0.5f, 0},
                 {f * 0.03f, length, f * 0.03f}, turn, kWhisker);
      }
    return face.Build("CatHead");
  };
  Body(head, KeptMesh("CatHead", sizes, buildFace), {palette_.pink, palette_.whisker});

  // Muzzle: two round lobes and a chin, under the nose.
  Fur(rig_.Attachment("Muzzle", head, {}), KeptMesh("CatMuzzle", sizes, [&] {
        Pieces muzzle;
        for (float side : {-1.0f, 1.0f})
          muzzle.Add(u.smallBall, {side * f * 0.21f, -f * 0.36f, f * 0.88f},
                     {f * 0.3f, f * 0.25f, f * 0.27f});
        muzzle.Add(u.tinyBall, {0, -f * 0.6f, f * 0.78f}, {f * 0.22f, f * 0.17f, f * 0.2f});
        return muzzle.Build("CatMuzzle");
      }));

  // Both eyes in one mesh: white, iris, a tall pupil and a glint, each eye set a little to
  // the side of straight ahead on the skull's surface, facing out of it.
  constexpr int kWhite = 0, kIris = 1, kPupil = 2;
  const std::shared_ptr<Mesh>& eyeMesh = KeptMesh("CatEyes", sizes, [&] {
    Pieces eyes;
    for (float side : {-1.0f, 1.0f}) {
      const float az = 40 / kRadToDeg, el = 14 / kRadToDeg;
      const Vec3 dir{side * std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
      const float reach = 1 / Vec3{dir.x / skull.x, dir.y / skull.y, dir.z / skull.z}.magnitude();
      const Vec3 normal = Vec3{dir.x / (skull.x * skull.x), dir.y / (skull.y * skull.y),
                               dir.z / (skull.z * skull.z)}
                              .normalized();
      const Quat facing = FacingFromForward(normal);
      const Vec3 centre = dir * (reach * 0.93f);
      // In the eye's own space +z looks out; the glint sits toward the top front of the head,
      // the same on both eyes.
      const Vec3 glintDir = facing.Inverse() * Vec3{0, 0.8f, 0.6f};
      const Vec3 glint = Vec3{glintDir.x, glintDir.y, 0}.normalized() * (f * 0.11f);
      auto add = [&](const std::shared_ptr<Mesh>& unit, Vec3 local, Vec3 radii, int slot) {
        eyes.Add(unit, centre + facing * local, radii, facing, slot);
      };
      add(u.smallBall, {}, {f * 0.3f, f * 0.34f, f * 0.15f}, kWhite);
      add(u.smallBall, {0, 0, f * 0.085f}, {f * 0.23f, f * 0.27f, f * 0.09f}, kIris);
      add(u.tinyBall, {0, 0, f * 0.15f}, {f * 0.08f, f * 0.19f, f * 0.05f}, kPupil);
      add(u.tinyBall, glint + Vec3{0, 0, f * 0.175f}, {f * 0.06f, f * 0.06f, f * 0.03f}, kWhite);
    }
    return eyes.Build("CatEyes");
  });
  auto& look = rig_.AddSkin(rig_.Attachment("Eyes", head, {}), eyeMesh,
                            {palette_.eyeWhite, palette_.eye[0], palette_.pupil});
  cat_.catEyes.push_back(Ref<SkinnedMeshRenderer>(&look));
}

void CatLook::Leg(GameObject& leg, float radius, float length, LegKind kind) {
  const float half = length * 0.5f;
  // From the ankle up: a front leg thickens a little toward the shoulder, a hind leg swells
  // into a round thigh. The top reaches into the body.
  const float top = kind == LegKind::Hind ? 2.2f : 1.55f;
  const float from = kind == LegKind::Hind ? 0.3f : 0.45f;
  auto outline = [&](float t) {
    return radius * (1.1f + (top - 1.1f) * SmoothStep(from, 0.9f, t));
  };
  const MeshSizes sizes{radius, length, kind == LegKind::Hind ? 1.0f : 0.0f, 0};
  Body(leg, KeptMesh("CatLeg", sizes, [&] {
         Pieces body;
         body.Add(MeshBuilder::Lathe(RoundProfile(half + radius * 0.25f, 10, outline), 10),
                  {0, radius * 0.25f, kind == LegKind::Hind ? -radius * 0.25f : 0});
         return body.Build("CatLeg");
       }));
  Fur(rig_.Attachment("Sock", leg, {}), KeptMesh("CatFoot", sizes, [&] {
        Pieces paw;
        paw.Add(UnitShapes().smallBall, {0, -half + radius * 0.3f, radius * 0.45f},
                {radius * 1.3f, radius * 0.9f, radius * 1.55f});
        return paw.Build("CatFoot");
      }));
}

void CatLook::Arm(GameObject& arm, float radius, float length) {
  const float half = length * 0.5f;
  auto outline = [&](float t) { return radius * (1.15f + 0.5f * SmoothStep(0.4f, 0.95f, t)); };
  Body(arm, KeptMesh("CatArm", {radius, length, 0, 0}, [&] {
         Pieces body;
         body.Add(MeshBuilder::Lathe(RoundProfile(half + radius * 0.5f, 10, outline), 10),
                  {0, radius * 0.3f, 0});
         return body.Build("CatArm");
       }));
}

void CatLook::Paw(GameObject& paw, float radius) {
  const float r = radius;
  // A mitt in the fur colour with three toes in front and a pink pad under it.
  const Units& u = UnitShapes();
  const std::shared_ptr<Mesh>& mesh = KeptMesh("CatPaw", {r, 0, 0, 0}, [&] {
    Pieces mitt;
    mitt.Add(u.ball, {}, {r * 1.02f, r * 0.9f, r * 1.06f});
    for (float x : {-1.0f, 0.0f, 1.0f})
      mitt.Add(u.tinyBall, {x * r * 0.48f, r * 0.05f - std::abs(x) * r * 0.08f, r * 0.78f},
               {r * 0.34f, r * 0.32f, r * 0.3f});
    mitt.Add(u.tinyBall, {0, -r * 0.78f, r * 0.12f}, {r * 0.5f, r * 0.18f, r * 0.42f}, {}, 1);
    return mitt.Build("CatPaw");
  });
  Fur(paw, mesh, {palette_.pink});
}

void CatLook::Tail(GameObject& tail, float radius, float length) {
  const float half = length * 0.5f;
  // The lathe's bottom is the tail's base: it is turned so that its y runs along -z, from the
  // base at +z to the tip.
  auto outline = [&](float t) { return radius * (1.3f - 0.35f * t); };
  const MeshSizes sizes{radius, length, 0, 0};
  Body(tail, KeptMesh("CatTail", sizes, [&] {
         Pieces body;
         body.Add(MeshBuilder::Lathe(RoundProfile(half * 1.02f, 8, outline), 10), {}, Vec3::one(),
                  Quat::AngleAxis(-90, Vec3::right()));
         return body.Build("CatTail");
       }));
  Fur(rig_.Attachment("TailTip", tail, {}), KeptMesh("CatTailTip", sizes, [&] {
        Pieces tip;
        tip.Add(UnitShapes().smallBall, {0, 0, -half * 0.9f},
                {radius * 1.1f, radius * 1.1f, radius * 1.9f});
        return tip.Build("CatTailTip");
      }));
}

}  // namespace paw
