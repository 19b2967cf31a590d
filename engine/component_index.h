// ComponentIndex: the live components by class, each class's list in scene order (objects in
// creation order, then each object's components in attach order), so FindObjectsOfType
// visits only the components of the classes it asks for instead of every object.
#pragma once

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
  void Clear() { classes_.clear(); }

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

  static bool Visible(const Component& component, bool includeInactive);

  std::vector<ClassList> classes_;
  std::uint64_t nextAttachOrder_ = 0;
};

}  // namespace paw
