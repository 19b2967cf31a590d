// CollisionMatrix: which layers ignore each other, and the broadphase filter that applies it
// (with the pairs Bullet must never look at: two static or kinematic objects, or a body
// without colliders).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "platform/physics.h"

namespace paw {

class CollisionMatrix {
 public:
  /// Logs an error and changes nothing for a layer out of range.
  void Ignore(int layer1, int layer2, bool ignore);
  bool Ignored(int layer1, int layer2) const;
  /// Whether Bullet should pair the two objects at all.
  bool ShouldCollide(const btCollisionObject& a, const btCollisionObject& b) const;
  /// Takes over another world's matrix before any object is placed.
  void CopyFrom(const CollisionMatrix& other);

  /// The matrix changed since the world last put its objects into the broadphase again
  /// (pairs found or refused under the old matrix must be looked at afresh).
  bool changed() const { return changed_; }
  void ClearChanged() { changed_ = false; }

  /// The filter to install in the world's pair cache; it reads this matrix.
  btOverlapFilterCallback& filter() { return filter_; }

 private:
  class Filter final : public btOverlapFilterCallback {
   public:
    explicit Filter(const CollisionMatrix& matrix) : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

   private:
    const CollisionMatrix& matrix_;
  };

  std::uint32_t ignored_[LayerMask::kCount] = {};
  bool changed_ = false;
  Filter filter_{*this};
};

}  // namespace paw
