// ComponentIndex: the live components by class, each class's list in scene order (objects in
// creation order, then each object's components in attach order), so FindObjectsOfType
// visits only the components of the classes it asks for instead of every object.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"

namespace paw {

class ComponentIndex {
 public:
  using Visitor = bool (*)(Component& component, void* context);

  /// `component` was attached to its object, whose creation order is `objectOrder`.
  void Add(Component& component, std::uint64_t objectOrder);
  /// `component` is being destroyed on its own.
  void Remove(const Component& component);
  /// Drops every component on an object that is being destroyed.
  void RemoveDestroyedObjects();
  void Clear() {
    classes_.clear();
    families_.clear();
  }

  /// Hands `visit` each component that is a `type`, not destroyed and (unless
  /// `includeInactive`) on an object active in the hierarchy, in scene order, until `visit`
  /// returns false. `visit` must not add or remove components.
  void Visit(const detail::ComponentType& type, bool includeInactive, Visitor visit,
             void* context) const;

 private:
  struct Entry {
    std::uint64_t objectOrder;
    std::uint64_t attachOrder;
    Component* component;
    bool operator<(const Entry& o) const {
      return objectOrder != o.objectOrder ? objectOrder < o.objectOrder
                                          : attachOrder < o.attachOrder;
    }
  };
  struct ClassList {
    const detail::ComponentType* type;
    std::vector<Entry> entries;
  };

  // The class lists a type asked for covers (itself and the classes derived from it), by
  // their place in classes_, which only grows until Clear: worked out once and brought up to
  // date with the lists added since, so that a look-up does not test every class of the scene.
  struct Family {
    const detail::ComponentType* type = nullptr;
    std::array<std::uint32_t, 6> lists{};
    std::uint32_t count = 0;
    std::size_t seen = 0;  // classes_ entries looked at so far
    bool tooWide = false;  // more classes than `lists` holds: each look-up tests them all
  };
  /// The family of `type`, or null when it is not kept (too wide, or no room left).
  const Family* FamilyOf(const detail::ComponentType& type) const;
  /// Calls `each` with every class list of `type` or a class derived from it, in classes_ order.
  template <class F>
  void ForEachClassOf(const detail::ComponentType& type, F&& each) const;
  static bool Visible(const Component& component, bool includeInactive);

  std::vector<ClassList> classes_;
  // Room for the families asked for is made once, so a look-up never allocates.
  static constexpr std::size_t kFamilies = 64;
  mutable std::vector<Family> families_ = [] {
    std::vector<Family> room;
    room.reserve(kFamilies);
    return room;
  }();
  std::uint64_t nextAttachOrder_ = 0;
};

}  // namespace paw
