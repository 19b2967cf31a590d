// BulletPhysics: the physics subsystem that app/ and test fixtures add to the runtime. It
// keeps one BulletWorld per loaded scene (objects kept across a load keep their physics) on
// one collision configuration, dispatcher and broadphase for the run,
// makes it the IPhysicsWorld of Services, steps it in the physics-step slot, hands the
// step's contacts to the runtime for dispatch and reports broken joints to whoever listens
// (the trace).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime.h"
#include "platform/physics.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;

namespace paw {

class BulletWorld;

class BulletPhysics final : public Subsystem {
 public:
  /// Makes the first world and installs it in Services.
  BulletPhysics();
  /// Takes the world out of Services if it is still there.
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  void OnSceneLoading(std::string_view name) override;
  void OnSceneLoaded(std::string_view name) override;
  void PhysicsStep(float dt) override;
  const ContactBuffer* StepContacts() override;
  void AfterContacts() override;

  /// Called with each joint that breaks, before its component is destroyed.
  using JointBreakListener = std::function<void(const Joint&)>;
  /// Returns an id for RemoveJointBreakListener.
  int AddJointBreakListener(JointBreakListener listener);
  void RemoveJointBreakListener(int id);

  BulletWorld& world() { return *world_; }
  /// Hash of every body's pose in the current world (see BulletWorld::PoseHash).
  std::uint64_t PoseHash() const;
  /// Bodies known to the current world.
  size_t bodyCount() const;
  /// Dynamic bodies of the current world that are awake, not sleeping.
  size_t awakeBodyCount() const;
  /// Whether `body` is in the current world and awake.
  bool IsAwake(const Rigidbody& body) const;

 private:
  class CurrentWorldProxy;
  std::unique_ptr<BulletWorld> MakeWorld();

  // Declared before the world, which uses them until it is gone.
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<BulletWorld> world_;
  IPhysicsWorld* installed_ = nullptr;
  std::vector<std::pair<int, JointBreakListener>> listeners_;
  int nextListener_ = 1;
};

}  // namespace paw
