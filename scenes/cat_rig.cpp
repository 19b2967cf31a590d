// The cat rig: its geometry, joints, renderers and settings. Lengths are metres in the cat's
// own frame (x to its right, y up, z ahead), with the floor at y = 0.
//
// The torso is held to the world by a fixed joint; head, legs, striking paw and tail hang
// on character joints; the head and the paw follow kinematic movers through springs. On
// death the fixed joint and the springs break and the cat collapses onto the floor.
#include "scenes/cat_rig.h"

#include <array>
#include <memory>
#include <vector>

#include "fighters/cat_collider.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "scenes/cat_look.h"
#include "scenes/rig_builder.h"

namespace paw {

namespace {

// The strike: the paw's mover sets off from its rest place toward the opponent's chest;
// the arm is too short to get there, so the paw stops against the opponent's torso.
constexpr Vec3 kTorsoCenter{0, 0.55f, 0};
constexpr Vec3 kTorsoSize{0.34f, 0.28f, 0.60f};
constexpr Vec3 kHeadCenter{0, 0.85f, 0.22f};
constexpr float kHeadRadius = 0.13f;
constexpr Vec3 kNeck{0, 0.69f, 0.22f};
constexpr Vec3 kShoulderR{0.12f, 0.45f, 0.24f};
constexpr Vec3 kShoulderL{-0.12f, 0.45f, 0.24f};
constexpr float kArmLength = 0.28f;
constexpr float kArmRadius = 0.04f;
constexpr float kPawRadius = 0.07f;
constexpr float kFrontLegLength = 0.38f;
constexpr float kLegRadius = 0.045f;
constexpr Vec3 kHipR{0.12f, 0.43f, -0.22f};
constexpr Vec3 kHipL{-0.12f, 0.43f, -0.22f};
constexpr float kHindLegLength = 0.36f;
constexpr Vec3 kTailBase{0, 0.62f, -0.28f};
constexpr float kTailLength = 0.34f;
constexpr float kTailRadius = 0.035f;

constexpr Vec3 kHeadBackPos = kHeadCenter;
constexpr Vec3 kHeadForwardPos{0, 0.82f, 0.27f};
constexpr Vec3 kBackHandPos{0.12f, 0.20f, 0.40f};
constexpr Vec3 kForwardHandPos{0.12f, 0.55f, 0.80f};
constexpr Vec3 kWinHeadPos{0, 0.95f, 0.18f};
constexpr Vec3 kWinHandPos{0.12f, 0.80f, 0.35f};

struct RigValues {
  float torsoMass, headMass, legMass, pawMass, tailMass;
  float headSpring, headDamper, pawSpring, pawDamper;
};

struct RigSetting {
  const char* key;
  float value;
  const char* help;
};
constexpr std::array<RigSetting, 9> kRigSettings{{
    {"CatRig.torsoMass", 3.0f, "Mass of a cat's torso, kg"},
    {"CatRig.headMass", 0.5f, "Mass of a cat's head, kg"},
    {"CatRig.legMass", 0.25f, "Mass of each leg of a cat, kg"},
    {"CatRig.pawMass", 0.3f, "Mass of a cat's striking paw, kg"},
    {"CatRig.tailMass", 0.1f, "Mass of a cat's tail, kg"},
    {"CatRig.headSpring", 250.0f, "Spring pulling a cat's head to its mover, N/m"},
    {"CatRig.headDamper", 8.0f, "Damper of the head spring, N s/m"},
    {"CatRig.pawSpring", 300.0f, "Spring pulling a cat's striking paw to its mover, N/m"},
    {"CatRig.pawDamper", 9.0f, "Damper of the paw spring, N s/m"},
}};

RigValues ReadRigValues() {
  auto get = [](const char* key) { return Settings::GetFloat(key); };
  return {get("CatRig.torsoMass"),  get("CatRig.headMass"),  get("CatRig.legMass"),
          get("CatRig.pawMass"),    get("CatRig.tailMass"),  get("CatRig.headSpring"),
          get("CatRig.headDamper"), get("CatRig.pawSpring"), get("CatRig.pawDamper")};
}

// The cats' default tuning: fast enough that a strike swings out and back in its 0.18 s.
struct CatDefaults {
  const char* name;
  float headMoveSpeed, handBackSpeed;
};
constexpr std::array<CatDefaults, 2> kCats{{{"PlayerCat", 20, 30}, {"EnemyCat", 20, 30}}};

// The opponent never wears the player's ginger coat: its colours start at the next one. Made
// once, from the shared palette's materials.
const CatPalette& OpponentPalette() {
  static const CatPalette opponent = [] {
    CatPalette p = SharedCatPalette();
    p.body.erase(p.body.begin());
    p.fur.erase(p.fur.begin());
    p.eye.erase(p.eye.begin());
    return p;
  }();
  return opponent;
}

SettingKey Key(const std::string& cat, const char* field) {
  return {cat, field};
}

// Which side of a strike a body part is on: the striking arm and paw are never hurt by
// the other cat's parts.
enum class PartRole { Struck, Striking };

// The cat's own additions to the kit: hit receivers, the springs released on death, and its
// legs.
class CatParts {
 public:
  CatParts(Cat& cat, RigBuilder& rig, CatLook& look) : cat_(cat), rig_(rig), look_(look) {}

  void HitReceiver(GameObject& part, PartRole role) {
    auto& receiver = part.AddComponent<CatCollider>();
    receiver.cat = Ref<Cat>(&cat_);
    receiver.isAttack = role == PartRole::Striking;
  }

  /// Fixes `part` to `to` until the cat is beaten.
  void BreakAway(GameObject& part, Rigidbody& to) {
    FixedJoint& joint = rig_.AddFixedJoint(part);
    joint.connectedBody = Ref<Rigidbody>(&to);
    cat_.fixedJoints.push_back(Ref<FixedJoint>(&joint));
  }

  void Spring(GameObject& part, Rigidbody& mover, float spring, float damper) {
    cat_.springJoints.push_back(
        Ref<SpringJoint>(&rig_.AddSpringJoint(part, mover, spring, damper)));
  }

  void Leg(const std::string& name, Vec3 top, float length, Rigidbody& torso, float mass,
           CatLook::LegKind kind) {
    GameObject& leg = rig_.Part(name, top - Vec3{0, length * 0.5f, 0});
    rig_.AddBody(leg, mass);
    rig_.AddCapsule(leg, kLegRadius, length);
    HitReceiver(leg, PartRole::Struck);
    // Held stiff to the torso by a fixed joint: released with the others when the cat is
    // beaten, so the legs come off as it falls apart.
    BreakAway(leg, torso);
    look_.Leg(leg, kLegRadius, length, kind);
  }

 private:
  Cat& cat_;
  RigBuilder& rig_;
  CatLook& look_;
};

}  // namespace

void DeclareCatRigSettings() {
  const Cat defaults;
  for (const CatDefaults& c : kCats) {
    const std::string name = c.name;
    Settings::Declare(std::string(Key(name, "headMoveSpeed")), c.headMoveSpeed,
                      name + ": rate of the head and paw at rest and in the strike");
    Settings::Declare(std::string(Key(name, "handBackSpeed")), c.handBackSpeed,
                      name + ": rate of the paw's recoil after a strike");
    Settings::Declare(std::string(Key(name, "energy")), defaults.energy,
                      name + ": energy at the start");
    Settings::Declare(std::string(Key(name, "minAttackRand")), defaults.minAttackRand,
                      name + ": lowest attack odds (1 in n per physics step, included)");
    Settings::Declare(std::string(Key(name, "maxAttackRand")), defaults.maxAttackRand,
                      name + ": highest attack odds (excluded)");
  }
  for (const RigSetting& s : kRigSettings)
    Settings::Declare(s.key, s.value, s.help);
}

Cat& BuildCatRig(const CatRigPlacement& placement) {
  const std::string& name = placement.name;
  const RigValues v = ReadRigValues();

  GameObject& root = GameObject::Create(name, placement.parent);
  root.layer = LayerMask::NameToLayer(placement.layer);
  root.transform().localPosition = placement.position;
  root.transform().localRotation = Quat::AngleAxis(placement.yawDegrees, Vec3::up());
  Cat& cat = root.AddComponent<Cat>();
  cat.isPlayer = placement.side == CatSide::Player;
  if (Settings::IsDeclared(Key(name, "headMoveSpeed"))) {
    cat.headMoveSpeed = Settings::GetFloat(Key(name, "headMoveSpeed"));
    cat.handBackSpeed = Settings::GetFloat(Key(name, "handBackSpeed"));
    cat.energy = Settings::GetFloat(Key(name, "energy"));
    cat.minAttackRand = Settings::GetInt(Key(name, "minAttackRand"));
    cat.maxAttackRand = Settings::GetInt(Key(name, "maxAttackRand"));
  }
  RigBuilder rig(root);
  const CatPalette& palette =
      placement.side == CatSide::Opponent ? OpponentPalette() : SharedCatPalette();
  CatLook look(cat, rig, palette);
  CatParts parts(cat, rig, look);
  cat.bodyMaterials.assign(palette.body.begin(), palette.body.end());
  cat.furMaterials.assign(palette.fur.begin(), palette.fur.end());
  cat.eyeMaterials.assign(palette.eye.begin(), palette.eye.end());

  // Torso, held up by the world until the cat is beaten.
  GameObject& torso = rig.Part("Torso", kTorsoCenter);
  Rigidbody& torsoBody = rig.AddBody(torso, v.torsoMass);
  rig.AddBox(torso, kTorsoSize);
  parts.HitReceiver(torso, PartRole::Struck);
  look.Torso(torso, kTorsoSize);
  cat.fixedJoints.push_back(Ref<FixedJoint>(&rig.AddFixedJoint(torso)));

  // Head on its neck, pulled by the head mover.
  GameObject& head = rig.Part("Head", kHeadCenter);
  rig.AddBody(head, v.headMass);
  rig.AddSphere(head, kHeadRadius);
  parts.HitReceiver(head, PartRole::Struck);
  look.Head(head, kHeadRadius);
  rig.AddCharacterJoint(head, torsoBody, kNeck, {.twist = 30, .swing1 = 30, .swing2 = 30});

  // Legs; the right front leg is the striking arm, with the paw at its end.
  parts.Leg("FrontLegL", kShoulderL, kFrontLegLength, torsoBody, v.legMass,
            CatLook::LegKind::Front);
  GameObject& arm = rig.Part("FrontLegR", kShoulderR - Vec3{0, kArmLength * 0.5f, 0});
  Rigidbody& armBody = rig.AddBody(arm, v.legMass);
  rig.AddCapsule(arm, kArmRadius, kArmLength);
  // The arm swings with the paw and strikes with it.
  parts.HitReceiver(arm, PartRole::Striking);
  look.Arm(arm, kArmRadius, kArmLength);
  rig.AddCharacterJoint(arm, torsoBody, kShoulderR, {.twist = 20, .swing1 = 110, .swing2 = 25});
  const Vec3 wrist = kShoulderR - Vec3{0, kArmLength, 0};
  GameObject& paw = rig.Part("PawR", wrist - Vec3{0, kPawRadius, 0});
  rig.AddBody(paw, v.pawMass);
  rig.AddSphere(paw, kPawRadius);
  parts.HitReceiver(paw, PartRole::Striking);
  look.Paw(paw, kPawRadius);
  rig.AddCharacterJoint(paw, armBody, wrist, {.twist = 20, .swing1 = 40, .swing2 = 30});
  parts.Leg("HindLegL", kHipL, kHindLegLength, torsoBody, v.legMass, CatLook::LegKind::Hind);
  parts.Leg("HindLegR", kHipR, kHindLegLength, torsoBody, v.legMass, CatLook::LegKind::Hind);

  GameObject& tail = rig.Part("Tail", kTailBase - Vec3{0, 0, kTailLength * 0.5f});
  rig.AddBody(tail, v.tailMass);
  rig.AddCapsule(tail, kTailRadius, kTailLength, CapsuleAxis::Z);
  parts.HitReceiver(tail, PartRole::Struck);
  parts.BreakAway(tail, torsoBody);
  look.Tail(tail, kTailRadius, kTailLength);

  // Movers start where the head and the paw are; the targets are fixed in the cat's frame.
  Rigidbody& headMover = rig.AddMover("HeadMover", kHeadCenter);
  Rigidbody& handMover = rig.AddMover("HandMover", paw.transform().localPosition);
  parts.Spring(head, headMover, v.headSpring, v.headDamper);
  parts.Spring(paw, handMover, v.pawSpring, v.pawDamper);
  cat.headMover = Ref<GameObject>(&headMover.gameObject());
  cat.handMover = Ref<GameObject>(&handMover.gameObject());
  cat.headBackPos = Ref<GameObject>(&rig.Part("HeadBackPos", kHeadBackPos));
  cat.headForwardPos = Ref<GameObject>(&rig.Part("HeadForwardPos", kHeadForwardPos));
  cat.backHandPos = Ref<GameObject>(&rig.Part("BackHandPos", kBackHandPos));
  cat.forwardHandPos = Ref<GameObject>(&rig.Part("ForwardHandPos", kForwardHandPos));
  cat.winHeadPos = Ref<GameObject>(&rig.Part("WinHeadPos", kWinHeadPos));
  cat.winHandPos = Ref<GameObject>(&rig.Part("WinHandPos", kWinHandPos));
  return cat;
}

}  // namespace paw
