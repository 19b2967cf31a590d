// BulletPhysics: world per scene, the Services entry and the joint-break hook.
#include "backends/bullet/bullet_physics.h"

#include "backends/bullet/bullet_world.h"

namespace paw {

// What Services holds: it forwards to whichever world is current, so the entry stays valid
// across scene loads.
class BulletPhysics::CurrentWorldProxy final : public IPhysicsWorld {
 public:
  explicit CurrentWorldProxy(BulletPhysics& owner) : owner_(owner) {}
  void Add(Rigidbody& b) override { owner_.world_->Add(b); }
  void Add(Collider& c) override { owner_.world_->Add(c); }
  void Add(Joint& j) override { owner_.world_->Add(j); }
  void Remove(Rigidbody& b) override { owner_.world_->Remove(b); }
  void Remove(Collider& c) override { owner_.world_->Remove(c); }
  void Remove(Joint& j) override { owner_.world_->Remove(j); }
  bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit) override {
    return owner_.world_->Raycast(ray, maxDistance, layerMask, hit);
  }
  void IgnoreLayerCollision(int a, int b, bool ignore) override {
    owner_.world_->IgnoreLayerCollision(a, b, ignore);
  }
  bool GetIgnoreLayerCollision(int a, int b) const override {
    return owner_.world_->GetIgnoreLayerCollision(a, b);
  }
  Vec3 gravity() const override { return owner_.world_->gravity(); }
  void SetGravity(Vec3 g) override { owner_.world_->SetGravity(g); }

 private:
  BulletPhysics& owner_;
};

namespace {
/// Bullet's pools of contact manifolds and collision algorithms, made (zeroed, then linked
/// element by element) with the configuration. Its default of 4,096 each is 4.5 MB written
/// before the first frame, where a stage holds a few hundred pairs at most; beyond the pool
/// Bullet takes memory from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}
}  // namespace

BulletPhysics::BulletPhysics()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      world_(MakeWorld()) {
  auto link = std::make_unique<CurrentWorldProxy>(*this);
  installed_ = link.get();
  Services::Set<IPhysicsWorld>(std::move(link));
}

BulletPhysics::~BulletPhysics() {
  // Another physics world may have taken the entry since; then it is left alone. The address is
  // only compared here, not dereferenced.
  if (Services::Find<IPhysicsWorld>() == installed_)
    Services::Set<IPhysicsWorld>(std::unique_ptr<IPhysicsWorld>());
}

std::unique_ptr<BulletWorld> BulletPhysics::MakeWorld() {
  return std::make_unique<BulletWorld>(*configuration_, *dispatcher_, *broadphase_,
                                       [this](Joint& joint) {
                                         // A listener may remove itself: walk a copy.
                                         auto listeners = listeners_;
                                         for (auto& [id, listener] : listeners)
                                           listener(joint);
                                       });
}

void BulletPhysics::OnSceneLoading(std::string_view) {
  std::unique_ptr<BulletWorld> next = MakeWorld();
  world_->MoveLiveComponentsTo(*next);
  world_->HandRecordsTo(*next);
  // The old world takes its objects out of the broadphase as it goes; the empty broadphase
  // then starts over as a new one would (its tree, proxy numbers and stages), so the pairs
  // of the next scene come in the order they would have in a broadphase of its own.
  world_ = std::move(next);
  broadphase_->resetPool(dispatcher_.get());
}

void BulletPhysics::OnSceneLoaded(std::string_view) {
  world_->PrepareStaticShapes();
}

void BulletPhysics::PhysicsStep(float dt) {
  world_->Step(dt);
}

const ContactBuffer* BulletPhysics::StepContacts() {
  // Points into the current world, so don't hold it across a scene load, which destroys that
  // world.
  return &world_->contacts();
}

void BulletPhysics::AfterContacts() {
  world_->EndContacts();
}

int BulletPhysics::AddJointBreakListener(JointBreakListener listener) {
  // Ids are not reused: after adding 1 and 2 and removing 1, the next is 3.
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void BulletPhysics::RemoveJointBreakListener(int id) {
  // An unknown or already removed id matches nothing and changes nothing.
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

std::uint64_t BulletPhysics::PoseHash() const {
  return world_->PoseHash();
}

size_t BulletPhysics::bodyCount() const {
  return world_->bodyCount();
}

size_t BulletPhysics::awakeBodyCount() const {
  return world_->awakeBodyCount();
}

bool BulletPhysics::IsAwake(const Rigidbody& body) const {
  return world_->IsAwake(body);
}

}  // namespace paw
