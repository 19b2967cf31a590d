// Transform: an object's place in the hierarchy and in space. Local position, rotation and
// scale are plain fields; world values are derived through the parents on demand.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/math.h"

namespace paw {

class GameObject;

class Transform final : public Object {
 public:
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale = Vec3::one();

  GameObject& gameObject() const { return *gameObject_; }

  Transform* parent() const { return parent_; }
  /// Reparents; with `worldPositionStays` the world position and rotation are kept.
  /// A null parent makes the object a root. Parenting under a descendant is refused.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  const ObjectVector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  /// The first direct child whose object has this name, or nullptr.
  Transform* Find(std::string_view childName) const;
  bool IsChildOf(const Transform& ancestor) const;
  Transform& root();

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  /// Product of the scales along the chain, ignoring any skew from rotated parents.
  Vec3 lossyScale() const;
  void SetPositionAndRotation(Vec3 world, Quat worldRotation);
  /// position() and rotation() in one walk up the parents, to the same bits.
  void GetPositionAndRotation(Vec3& world, Quat& worldRotation) const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  /// Rotation only: scale does not change a direction.
  Vec3 TransformDirection(Vec3 local) const;
  Vec3 InverseTransformDirection(Vec3 world) const;

  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }

 private:
  friend class GameObject;
  friend class Runtime;
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  void DetachFromParent();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  ObjectVector<Transform*> children_;
};

}  // namespace paw
