// Transform: world values derived through the parent chain, and reparenting.
#include "platform/engine/transform.h"

#include <array>

#include "engine/runtime.h"
#include "platform/engine/game_object.h"

namespace paw {

namespace {
// Divides component by component, giving 0 where the divisor is 0 instead of infinity or NaN: {4,
// 6, 2} by {2, 0, 1} gives {2, 0, 2}.
Vec3 Divide(Vec3 a, Vec3 b) {
  auto safe = [](float n, float d) { return d != 0 ? n / d : 0.0f; };
  return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quat world) {
  // The product is normalized so that rounding errors do not build up over repeated calls. Without
  // a parent the value is stored as given.
  localRotation = parent_ ? (parent_->rotation().Inverse() * world).normalized() : world;
}

void Transform::SetPositionAndRotation(Vec3 world, Quat worldRotation) {
  // What SetPosition and SetRotation work out, with the same products in the same order, in
  // one walk: the point is taken into each parent from the root down, and the parents'
  // rotation built from the root down beside it. Deeper chains than the list holds take the
  // two walks.
  if (!parent_) {
    localPosition = world;
    localRotation = worldRotation;
    return;
  }
  constexpr size_t kDeepest = 16;
  std::array<const Transform*, kDeepest> chain;
  size_t depth = 0;
  for (const Transform* p = parent_; p; p = p->parent_) {
    if (depth == kDeepest) {
      SetPosition(world);
      SetRotation(worldRotation);
      return;
    }
    chain[depth++] = p;
  }
  Vec3 point = world;
  Quat parentTurn = chain[depth - 1]->localRotation;
  for (size_t i = depth; i-- > 0;) {
    const Transform& p = *chain[i];
    point = Divide(p.localRotation.Inverse() * (point - p.localPosition), p.localScale);
    if (i + 1 < depth) parentTurn = parentTurn * p.localRotation;
  }
  localPosition = point;
  localRotation = (parentTurn.Inverse() * worldRotation).normalized();
}

void Transform::GetPositionAndRotation(Vec3& world, Quat& worldRotation) const {
  // The same products in the same order as position() and rotation(): the point is carried
  // up through each parent, the rotation built from the root down. Deeper chains than the
  // list holds take the two walks.
  constexpr size_t kDeepest = 16;
  std::array<const Transform*, kDeepest> chain;
  size_t depth = 0;
  Vec3 point = localPosition;
  for (const Transform* p = parent_; p; p = p->parent_) {
    if (depth == kDeepest) {
      world = position();
      worldRotation = rotation();
      return;
    }
    chain[depth++] = p;
    point = p->localPosition + p->localRotation * Scale(p->localScale, point);
  }
  Quat turn = localRotation;
  if (depth) {
    turn = chain[depth - 1]->localRotation;
    for (size_t i = depth - 1; i-- > 0;)
      turn = turn * chain[i]->localRotation;
    turn = turn * localRotation;
  }
  world = point;
  worldRotation = turn;
}

// Multiplies the scales up the chain without regard to rotation, so under a rotated parent with
// uneven scale it is only an approximation.
Vec3 Transform::lossyScale() const {
  return parent_ ? Scale(parent_->lossyScale(), localScale) : localScale;
}

// Scales, rotates, then moves, and hands the result to the parent until the root is reached. With
// no rotation, localScale 2 and localPosition x = 1, a local x of 3 becomes 7.
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 inParent = localPosition + localRotation * Scale(localScale, local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in the opposite order, outermost parent first: 7 goes back to (7 - 1) / 2
// = 3. An axis with zero scale cannot be recovered and comes back as 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return Divide(localRotation.Inverse() * (inParent - localPosition), localScale);
}

Vec3 Transform::TransformDirection(Vec3 local) const {
  return rotation() * local;
}

Vec3 Transform::InverseTransformDirection(Vec3 world) const {
  return rotation().Inverse() * world;
}

// Looks at direct children only and returns the first match in child order.
Transform* Transform::Find(std::string_view childName) const {
  for (Transform* child : children_)
    if (child->gameObject().name == childName) return child;
  return nullptr;
}

// A transform counts as a child of itself, which is how SetParent also refuses to make a transform
// its own parent.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return *t;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A loop in the parent chain would make root() and the recursive world getters run without end.
  if (newParent && newParent->IsChildOf(*this)) {
    Log::Error("SetParent refused: \"" + newParent->gameObject().name + "\" is inside \"" +
               gameObject().name + "\"");
    return;
  }
  // These must be read before the link changes, since afterwards they would be worked out through
  // the new parent.
  const Vec3 worldPosition = position();
  const Quat worldRotation = rotation();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = gameObject_->activeInHierarchy();

  DetachFromParent();
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(this);
  }
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // A world scale of 6 under a parent whose world scale is 2 gives a local scale of 3.
    localScale = parent_ ? Divide(worldScale, parent_->lossyScale()) : worldScale;
  }
  gameObject_->RefreshActiveInHierarchy();
  if (Runtime::HasCurrent()) Runtime::Current().NoteHierarchyChanged();
  if (wasActive != gameObject_->activeInHierarchy() && Runtime::HasCurrent())
    Runtime::Current().OnActiveChanged(*gameObject_, wasActive);
}

}  // namespace paw
