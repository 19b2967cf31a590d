// GameObject and the object-level free functions of the runtime (Instantiate, Destroy,
// look-ups), all forwarding to the current Runtime.
#include "platform/engine/game_object.h"

#include "engine/runtime.h"

namespace paw {

// Manages an object's active flags and attached components, and passes creation, look-up, cloning
// and destruction to the current runtime. activeInHierarchy_ caches the object's own flag combined
// with its ancestors', and SetActive refreshes it through the subtree before the runtime hears of
// the change. Attach likewise completes a component's links before announcing it.
GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
  return Runtime::Current().CreateObject(std::move(name), parent);
}

// Names need not be unique: the first match in the order of LiveObjects wins, and no match gives
// null.
GameObject* GameObject::Find(std::string_view name, bool includeInactive) {
  for (GameObject* go : Runtime::Current().LiveObjects())
    if (go->name == name && (includeInactive || go->activeInHierarchy())) return go;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag, bool includeInactive) {
  for (GameObject* go : Runtime::Current().LiveObjects())
    if (go->tag == tag && (includeInactive || go->activeInHierarchy())) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag,
                                                            bool includeInactive) {
  std::vector<GameObject*> out;
  for (GameObject* go : Runtime::Current().LiveObjects())
    if (go->tag == tag && (includeInactive || go->activeInHierarchy())) out.push_back(go);
  return out;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy_;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  // Under an inactive parent, activeSelf_ changes but the combined flag stays false, so the
  // runtime is not told.
  if (was != activeInHierarchy_) Runtime::Current().OnActiveChanged(*this, was);
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* parent = transform_.parent();
  // Uses the parent's cached flag, so the parent must be up to date first; the recursion ensures
  // this by setting each object before its children.
  activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  for (Transform* child : transform_.children())
    child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // Taken before the move below, which leaves `component` null. It refers to the component itself,
  // so it also survives a reallocation of components_.
  Component& added = *component;
  added.gameObject_ = this;
  added.type_ = &added.DynamicType();
  // Most objects carry two to four components: room for them at once, not one by one.
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(component));
  Runtime::Current().OnComponentAttached(added);
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
  return Runtime::Current().CloneTree(original, parent);
}

void Destroy(GameObject& object, float delaySeconds) {
  Runtime::Current().RequestDestroy(object, delaySeconds);
}

void Destroy(Component& component, float delaySeconds) {
  Runtime::Current().RequestDestroy(component, delaySeconds);
}

void KeepClonesForReuse(GameObject& original) {
  Runtime::Current().KeepClonesForReuse(original);
}

void DontDestroyOnLoad(GameObject& object) {
  Runtime::Current().KeepOnLoad(object);
}

namespace detail {
std::vector<GameObject*> LiveObjects() {
  return Runtime::Current().LiveObjects();
}

// A plain function pointer carries no captures, so the caller's state travels in `context`, which
// Visit hands back unchanged with each component.
void VisitComponentsOfType(const ComponentType& type, bool includeInactive,
                           bool (*visit)(Component& component, void* context), void* context) {
  Runtime::Current().componentIndex().Visit(type, includeInactive, visit, context);
}
}  // namespace detail

}  // namespace paw
