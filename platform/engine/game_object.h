// GameObject: a named node of the scene with a tag, a layer, an active flag, a transform and
// its components. Objects are created and owned by the runtime; game code holds Ref<>s.
// The look-ups by type compare type ids (see ComponentType), never dynamic_casts.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace paw {

class GameObject final : public Object {
 public:
  /// A new active object at the world origin in the running scene. While a scene is being
  /// built its components wake with the scene; otherwise they wake as they are added.
  static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
  /// The first active object with this name, or nullptr.
  static GameObject* Find(std::string_view name, bool includeInactive = false);
  static GameObject* FindWithTag(std::string_view tag, bool includeInactive = false);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag,
                                                         bool includeInactive = false);

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activating wakes components that have not woken yet, at once (also inside another
  /// component's Awake). Deactivating stops the routines of this object and its children.
  void SetActive(bool active);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Behaviour<T>");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  /// The first component that is a T (its class or a class derived from it), or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (T* t = detail::ComponentCast<T>(c.get()); t && !t->destroyRequested()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
  }
  /// This object and its descendants, depth first in child order.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(*this, includeInactive, out);
    return out;
  }
  /// Hands `visit` each of them in the same order, in place of a list. `visit` may add
  /// components or children (those are not visited): the lists are walked by index, up to
  /// the length each had when its object was reached.
  template <class T, class Visit>
  void ForEachComponentInChildren(bool includeInactive, Visit&& visit) const {
    if (!includeInactive && !activeInHierarchy()) return;
    const size_t components = components_.size();
    for (size_t i = 0; i < components; ++i)
      if (T* t = detail::ComponentCast<T>(components_[i].get()); t && !t->destroyRequested())
        visit(*t);
    const size_t children = transform_.children().size();
    for (size_t i = 0; i < children; ++i)
      transform_.children()[i]->gameObject().ForEachComponentInChildren<T>(includeInactive, visit);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  /// This object, then its parent, and so on up to the root.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* found = t->gameObject().GetComponent<T>()) return found;
    return nullptr;
  }

  const ObjectVector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Runtime;
  friend class Transform;
  explicit GameObject(std::string objectName);
  void Attach(std::unique_ptr<Component> component);
  void RefreshActiveInHierarchy();

  template <class T>
  void AppendComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (T* t = detail::ComponentCast<T>(c.get()); t && !t->destroyRequested()) out.push_back(t);
  }
  template <class T>
  static void CollectInChildren(const GameObject& go, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !go.activeInHierarchy()) return;
    go.AppendComponents(out);
    for (Transform* child : go.transform_.children())
      CollectInChildren<T>(child->gameObject(), includeInactive, out);
  }

  Transform transform_{*this};
  ObjectVector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keptOnLoad_ = false;
  std::uint64_t creationOrder_ = 0;
  // The root of a clone: the instance id of the object it copies (0: not a clone's root).
  std::uint64_t cloneOf_ = 0;
};

/// Clones `original` and its children: fields copied, Refs into the cloned tree pointed at
/// the clones, the clone active or not as the original is. It wakes like a new object.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
/// Clones the object that carries `component` and returns the clone's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& component,
                                                        Transform* parent = nullptr) {
  const GameObject& source = component.gameObject();
  GameObject& clone = Instantiate(source, parent);
  const auto& from = source.components();
  for (size_t i = 0; i < from.size(); ++i)
    if (from[i].get() == &component) return static_cast<T&>(*clone.components()[i]);
  return *clone.GetComponent<T>();
}

/// Destroys a game object (with its children) or a component at the end of the frame, or
/// after `delaySeconds` of scaled game time (paused time holds it).
void Destroy(GameObject& object, float delaySeconds = 0);
void Destroy(Component& component, float delaySeconds = 0);
/// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject& object);
/// For an object cloned again and again (a thrown ball's template): its destroyed clones
/// are kept, and later clones are made from them, reset to a fresh copy with a new identity
/// (Refs to the destroyed clone read null), so that a clone allocates nothing. Until
/// `original` is destroyed.
void KeepClonesForReuse(GameObject& original);

namespace detail {
/// Every object not being destroyed, in creation order.
std::vector<GameObject*> LiveObjects();
/// Hands `visit` every live component that is a `type`, on an active object unless
/// `includeInactive`, in scene order (objects in creation order, each object's components in
/// order), until `visit` returns false.
void VisitComponentsOfType(const ComponentType& type, bool includeInactive,
                           bool (*visit)(Component& component, void* context), void* context);
}  // namespace detail

/// The first component that is a T on an active object (or any object with includeInactive),
/// in creation order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  detail::VisitComponentsOfType(
      T::staticType, includeInactive,
      [](Component& c, void* out) {
        *static_cast<T**>(out) = detail::ComponentCast<T>(&c);
        return false;
      },
      &found);
  return found;
}
/// Every component that is a T on an active object (or any with includeInactive), in
/// creation order, in place of what `out` held: a list kept from frame to frame makes the
/// look-up allocate nothing once it has grown.
template <class T>
void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) {
  out.clear();
  detail::VisitComponentsOfType(
      T::staticType, includeInactive,
      [](Component& c, void* all) {
        static_cast<std::vector<T*>*>(all)->push_back(detail::ComponentCast<T>(&c));
        return true;
      },
      &out);
}
/// Every component that is a T on an active object (or any with includeInactive), in
/// creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  FindObjectsOfType(out, includeInactive);
  return out;
}

inline Transform& Component::transform() const {
  return gameObject_->transform();
}

inline bool Component::isActiveAndEnabled() const {
  return enabled && gameObject_ && gameObject_->activeInHierarchy();
}

}  // namespace paw
