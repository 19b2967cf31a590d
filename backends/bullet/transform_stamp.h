// TransformStamp: the local values of a transform and of every parent above it, taken at one
// moment. While the stamp holds (each transform of the chain has the values and the parent
// it had), the world pose is what it was then, so the physics sync need not work it out
// again each step; and the pose of the stamped chain can be worked out later, with the same
// arithmetic as Transform's own, for a comparison once the chain has changed.
#pragma once

#include <array>
#include <cstddef>

#include "platform/engine/transform.h"
#include "platform/math.h"

namespace paw {

class TransformStamp {
 public:
  /// Chains deeper than this are never stamped: they are worked out every time.
  static constexpr size_t kMaxDepth = 6;

  /// Stamps `t` and its parents as they are now; false (and no stamp) for a chain too deep.
  bool Take(const Transform& t);
  /// Forgets the stamp: Holds is false until the next Take.
  void Clear() { depth_ = 0; }
  /// Whether `t` and its parents are exactly as stamped (bit for bit).
  bool Holds(const Transform& t) const;
  /// The world position and rotation of the stamped chain, as Transform::position() and
  /// Transform::rotation() gave them when the stamp was taken.
  Vec3 Position() const;
  Quat Rotation() const;

 private:
  struct Level {
    const Transform* transform;
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale;
  };
  std::array<Level, kMaxDepth> levels_;
  size_t depth_ = 0;  // levels_[0] is the stamped transform, each next one its parent
};

}  // namespace paw
