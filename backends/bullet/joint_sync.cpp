// JointSync: one builder per joint kind, looked up in a table by the joint's kind.
#include "backends/bullet/joint_sync.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace paw {

namespace {

btScalar Radians(float degrees) {
  return degrees * SIMD_PI / 180.0f;
}

/// Where a new constraint sits: its frame in each body's space, the joint's basis in world
/// space turned into both.
struct JointFrames {
  btRigidBody& bodyA;
  btRigidBody& bodyB;
  btTransform inA;
  btTransform inB;
};

// The frame's x is a character joint's twist axis, y its first swing axis; the other kinds
// take body A's own axes.
btMatrix3x3 CharacterBasis(const CharacterJoint& joint) {
  const Transform& t = joint.transform();
  const btVector3 x = ToBt(t.TransformDirection(joint.axis)).normalized();
  btVector3 z = x.cross(ToBt(t.TransformDirection(joint.swingAxis)));
  if (z.length2() < 1e-8f)
    z = x.cross(btVector3(0, 1, 0)).length2() > 1e-8f ? x.cross(btVector3(0, 1, 0))
                                                      : x.cross(btVector3(1, 0, 0));
  z.normalize();
  const btVector3 y = z.cross(x);
  btMatrix3x3 basis;
  basis.setValue(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  return basis;
}

std::unique_ptr<btTypedConstraint> BuildFixed(const Joint&, JointFrames& f) {
  return std::make_unique<btFixedConstraint>(f.bodyA, f.bodyB, f.inA, f.inB);
}

std::unique_ptr<btTypedConstraint> BuildSpring(const Joint& joint, JointFrames& f) {
  const auto& spring = static_cast<const SpringJoint&>(joint);
  auto c = std::make_unique<btGeneric6DofSpring2Constraint>(f.bodyA, f.bodyB, f.inA, f.inB);
  // Lower above upper leaves an axis free.
  c->setLinearLowerLimit(btVector3(1, 1, 1));
  c->setLinearUpperLimit(btVector3(-1, -1, -1));
  c->setAngularLowerLimit(btVector3(1, 1, 1));
  c->setAngularUpperLimit(btVector3(-1, -1, -1));
  for (int i = 0; i < 3; ++i) {
    c->enableSpring(i, true);
    // Unlimited: Bullet would otherwise soften a stiff spring on a light body until it
    // lags far behind what it follows.
    c->setStiffness(i, std::max(0.0f, spring.spring), false);
    c->setDamping(i, std::max(0.0f, spring.damper), false);
    c->setEquilibriumPoint(i, 0);
  }
  return c;
}

std::unique_ptr<btTypedConstraint> BuildCharacter(const Joint& joint, JointFrames& f) {
  const auto& character = static_cast<const CharacterJoint&>(joint);
  // Bullet's twist limit is symmetric: the frame on A turns to the middle of the range.
  const float low = std::min(character.lowTwistLimit, character.highTwistLimit);
  const float high = std::max(character.lowTwistLimit, character.highTwistLimit);
  const btQuaternion middle(btVector3(1, 0, 0), Radians((low + high) * 0.5f));
  f.inA.setBasis(f.inA.getBasis() * btMatrix3x3(middle));
  auto c = std::make_unique<btConeTwistConstraint>(f.bodyA, f.bodyB, f.inA, f.inB);
  // swingSpan1 limits turning about the frame's z, swingSpan2 about its y (swingAxis).
  c->setLimit(Radians(std::fabs(character.swing2Limit)), Radians(std::fabs(character.swing1Limit)),
              Radians((high - low) * 0.5f));
  return c;
}

// A spring with slack rests anywhere between its two distances: before each step its rest
// point slides along the line between the anchors.
void RetuneSpring(const Joint& joint, btTypedConstraint& constraint) {
  const auto& spring = static_cast<const SpringJoint&>(joint);
  if (!(spring.minDistance > 0 || spring.maxDistance > 0)) return;
  auto& c = static_cast<btGeneric6DofSpring2Constraint&>(constraint);
  c.calculateTransforms();
  const btTransform& fa = c.getCalculatedTransformA();
  const btVector3 d =
      fa.getBasis().transpose() * (c.getCalculatedTransformB().getOrigin() - fa.getOrigin());
  const btScalar length = d.length();
  const btScalar lo = std::max(0.0f, spring.minDistance);
  const btScalar hi = std::max(lo, spring.maxDistance);
  const btScalar rest = std::clamp(length, lo, hi);
  const btVector3 point = length > 1e-6f ? d * (rest / length) : btVector3(0, 0, 0);
  for (int i = 0; i < 3; ++i)
    c.setEquilibriumPoint(i, point[i]);
}

struct JointKindOps {
  std::unique_ptr<btTypedConstraint> (*build)(const Joint&, JointFrames&);
  /// Before each step, for kinds whose constraint follows a value that may change; or null.
  void (*retune)(const Joint&, btTypedConstraint&);
  bool ownBasis;  ///< the frame has the joint's axes rather than body A's
};

// Indexed by JointKind.
constexpr std::array<JointKindOps, 3> kJointKinds = {{
    {&BuildFixed, nullptr, false},
    {&BuildSpring, &RetuneSpring, false},
    {&BuildCharacter, nullptr, true},
}};

const JointKindOps& OpsOf(JointKind kind) {
  return kJointKinds[static_cast<size_t>(kind)];
}

}  // namespace

JointSync::JointSync(btDiscreteDynamicsWorld& world, WorldRecords& records, BreakHook onBreak)
    : world_(world), records_(records), onBreak_(std::move(onBreak)) {}

void JointSync::Sync(bool lookUpBodies) {
  for (auto& recPtr : records_.joints) {
    JointRecord& rec = *recPtr;
    if (rec.broken) continue;
    Joint& joint = *rec.joint;
    if (lookUpBodies) rec.ownBody = records_.FindBody(joint.gameObject().GetComponent<Rigidbody>());
    Rigidbody* connected = joint.connectedBody.get();
    if (lookUpBodies || connected != rec.connectedSeen) {
      rec.connectedSeen = connected;
      rec.connectedBody = records_.FindBody(connected);
    }
    BodyRecord* a = rec.ownBody;
    BodyRecord* b = rec.connectedBody;
    if (rec.constraint && (a != rec.a || b != rec.b)) DropConstraint(rec);
    // A joint whose connected body is gone holds nothing any more.
    if (rec.hadConnectedBody && !connected) continue;
    const bool wanted = joint.gameObject().activeInHierarchy() && a && a->inWorld &&
                        (!connected || (b && b->inWorld));
    if (!rec.constraint) {
      if (wanted) Build(rec);
      if (!rec.constraint) continue;
    } else if (wanted != rec.inWorld) {
      if (wanted)
        world_.addConstraint(rec.constraint.get(), !joint.enableCollision);
      else
        world_.removeConstraint(rec.constraint.get());
      rec.inWorld = wanted;
      if (rec.a && rec.a->body) rec.a->body->activate(true);
      if (rec.b && rec.b->body) rec.b->body->activate(true);
    }
    rec.feedback.m_appliedForceBodyA.setZero();
    rec.feedback.m_appliedTorqueBodyA.setZero();
    rec.feedback.m_appliedForceBodyB.setZero();
    rec.feedback.m_appliedTorqueBodyB.setZero();
    if (auto retune = OpsOf(rec.kind).retune) retune(joint, *rec.constraint);
  }
}

void JointSync::Build(JointRecord& rec) {
  Joint& joint = *rec.joint;
  BodyRecord* a = rec.ownBody;
  Rigidbody* connected = joint.connectedBody.get();
  BodyRecord* b = rec.connectedBody;
  btRigidBody& bodyA = *a->body;
  btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
  const btTransform poseA = bodyA.getWorldTransform();
  const btTransform poseB = b ? b->body->getWorldTransform() : btTransform::getIdentity();
  const Transform& ta = joint.transform();

  const Vec3 anchorWorld = ta.TransformPoint(joint.anchor);
  Vec3 connectedWorld;
  if (joint.autoConfigureConnectedAnchor) {
    connectedWorld = anchorWorld;
    joint.connectedAnchor =
        connected ? connected->transform().InverseTransformPoint(anchorWorld) : anchorWorld;
  } else {
    connectedWorld = connected ? connected->transform().TransformPoint(joint.connectedAnchor)
                               : joint.connectedAnchor;
  }

  const JointKindOps& ops = OpsOf(rec.kind);
  const btMatrix3x3 basis =
      ops.ownBasis ? CharacterBasis(static_cast<const CharacterJoint&>(joint)) : poseA.getBasis();
  const btTransform frameWorldA(basis, ToBt(anchorWorld));
  const btTransform frameWorldB(basis, ToBt(connectedWorld));
  JointFrames frames{bodyA, bodyB, poseA.inverse() * frameWorldA, poseB.inverse() * frameWorldB};
  std::unique_ptr<btTypedConstraint> made = ops.build(joint, frames);
  made->setJointFeedback(&rec.feedback);
  made->enableFeedback(true);
  rec.constraint = std::move(made);
  rec.a = a;
  rec.b = b;
  rec.anchorInA = frames.inA.getOrigin();
  rec.hadConnectedBody = connected != nullptr;
  world_.addConstraint(rec.constraint.get(), !joint.enableCollision);
  rec.inWorld = true;
  // A new joint pulls on bodies that may be asleep.
  bodyA.activate(true);
  if (b) b->body->activate(true);
}

void JointSync::DropConstraint(JointRecord& rec) {
  // What the joint held may fall now.
  if (rec.inWorld && rec.a && rec.a->body) rec.a->body->activate(true);
  if (rec.inWorld && rec.b && rec.b->body) rec.b->body->activate(true);
  if (rec.inWorld) world_.removeConstraint(rec.constraint.get());
  rec.constraint.reset();
  rec.inWorld = false;
  rec.a = rec.b = nullptr;
}

void JointSync::BreakOverloaded() {
  for (auto& recPtr : records_.joints) {
    JointRecord& rec = *recPtr;
    if (!rec.constraint || !rec.inWorld) continue;
    Joint* joint = rec.joint.get();
    // Bullet's own breaking threshold holds every row of a joint to one impulse, the turning
    // rows too, so a joint would break under torque on its force threshold: both loads are
    // measured here instead.
    bool broken = !std::isinf(joint->breakForce) &&
                  rec.feedback.m_appliedForceBodyA.length() >= std::max(0.0f, joint->breakForce);
    if (!broken && !std::isinf(joint->breakTorque)) {
      // The feedback's torque on A includes the moment of the joint's force about A's
      // centre; what the joint itself carries is the rest.
      const btVector3 lever = rec.a->body->getWorldTransform().getBasis() * rec.anchorInA;
      const btVector3 torque =
          rec.feedback.m_appliedTorqueBodyA - lever.cross(rec.feedback.m_appliedForceBodyA);
      broken = torque.length() >= std::max(0.0f, joint->breakTorque);
    }
    if (!broken) continue;
    DropConstraint(rec);
    rec.broken = true;
    if (onBreak_) onBreak_(*joint);
    Destroy(*joint);
  }
}

void JointSync::Purge() {
  for (auto& j : records_.joints) {
    const bool bodyGone = (j->a && j->a->removed) || (j->b && j->b->removed);
    if ((j->removed || bodyGone) && j->constraint) DropConstraint(*j);
  }
  records_.joints.Retire([](const JointRecord& j) { return j.removed; });
}

void JointSync::RemoveAll() {
  for (auto& j : records_.joints)
    if (j->constraint && j->inWorld) world_.removeConstraint(j->constraint.get());
}

}  // namespace paw
