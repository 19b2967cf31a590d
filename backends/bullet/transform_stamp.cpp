// TransformStamp: a chain of local values, compared and turned into a world pose.
#include "backends/bullet/transform_stamp.h"

#include <cstring>

namespace paw {

namespace {
// Unchanged means the same bits: cheaper than comparing float by float, and a value set to
// the other zero counts as a change, to be worked out in full.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

bool TransformStamp::Take(const Transform& t) {
  depth_ = 0;
  size_t depth = 0;
  for (const Transform* at = &t; at; at = at->parent()) {
    if (depth == kMaxDepth) return false;
    levels_[depth++] = {at, at->localPosition, at->localRotation, at->localScale};
  }
  depth_ = depth;
  return true;
}

bool TransformStamp::Holds(const Transform& t) const {
  if (depth_ == 0) return false;
  const Transform* at = &t;
  for (size_t i = 0; i < depth_; ++i, at = at->parent()) {
    const Level& level = levels_[i];
    if (at != level.transform || !SameBits(at->localPosition, level.localPosition) ||
        !SameBits(at->localRotation, level.localRotation) ||
        !SameBits(at->localScale, level.localScale))
      return false;
  }
  return at == nullptr;  // no parent above the stamped root since
}

// The same steps as Transform::position(): each parent in turn takes the point from its
// child's space into its own.
Vec3 TransformStamp::Position() const {
  Vec3 p = levels_[0].localPosition;
  for (size_t i = 1; i < depth_; ++i) {
    const Level& parent = levels_[i];
    p = parent.localPosition + parent.localRotation * Scale(parent.localScale, p);
  }
  return p;
}

// The same steps as Transform::rotation(): from the root down, each level's turn after its
// parent's.
Quat TransformStamp::Rotation() const {
  Quat q = levels_[depth_ - 1].localRotation;
  for (size_t i = depth_ - 1; i-- > 0;)
    q = q * levels_[i].localRotation;
  return q;
}

}  // namespace paw
